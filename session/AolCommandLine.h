#pragma once
// The AOL client's command line, as an argv: the program in its folder,
// then the screen name, and the password only where the user asked for it.
// A Windows program (a Windows folder, or a .exe) starts through Wine, in
// the prefix of the settings.

#include "settings/Settings.h"

#include <string>
#include <vector>

// The client is a Windows program, run under Wine: its folder is a Windows
// path ("C:\...", "\\server\...") or its program ends in ".exe".
bool AolRunsUnderWine(const Settings& settings);

std::vector<std::string> AolCommandLine(const Settings& settings);
// What the client's environment gets besides ours (NAME=VALUE): its Wine prefix.
std::vector<std::string> AolEnvironment(const Settings& settings);

// The same, fit to be shown: the value of "-p" masked.
std::string DescribeAolCommandLine(const std::vector<std::string>& argv);
