#pragma once
// The French notices of a power or a part that the program lacks, for the
// user: what will not work, and how to mend it.

#include <optional>
#include <string>

#include "privileged/HelperAccess.h"

// What the program can do this run, and through what.
struct ProgramPowers {
  bool helperStarted = false;
  std::string helperPath;     // where the helper is, or was looked for
  std::string helperFailure;  // why it did not start
  // It did not start because only its group may run it, and this user is
  // not in the group (or not yet, in this session).
  std::optional<HelperGroupShortfall> outsideGroup;
  bool routes = false;        // the session's route changes
  bool pings = false;         // the keep-alive echo requests
  bool clock = false;         // the TIME exchange's clock set
};

// The notice at start; empty when every power is there.
std::string MissingPowersNotice(const ProgramPowers& powers);
// The agent module that did not load, with dlerror()'s text.
std::string AgentNotLoadedNotice(const std::string& why);
// An address that xdg-open could not open: not found (exitCode -1) or
// failed with its exit code.
std::string ShellOpenFailedNotice(const std::string& target, int exitCode);
