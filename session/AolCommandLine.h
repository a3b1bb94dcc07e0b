#pragma once
// The AOL client's command line, as an argv: the program in its folder,
// then the screen name and the password when there are any to give.

#include "settings/Settings.h"

#include <string>
#include <vector>

std::vector<std::string> AolCommandLine(const Settings& settings);

// The same, fit to be shown: the value of "-p" masked.
std::string DescribeAolCommandLine(const std::vector<std::string>& argv);
