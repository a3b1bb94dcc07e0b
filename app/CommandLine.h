#pragma once
// orvandile's own options, answered before the toolkit starts, so that they
// work with or without a display; and the check that there is a display to
// open, with a French message rather than the toolkit's abort.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kNoDisplayExit = 1;
inline constexpr int kRefusedOptionExit = 2;

// The text of --help.
std::string ProgramUsage();
// The text of --version.
std::string ProgramVersion();

// Answers --help, -h and --version, and refuses an unknown long option;
// other arguments are the toolkit's (a session manager's -session, say).
// The exit code when the program is to end here, with what it wrote; none
// when it is to run.
std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                     std::ostream& errors);

// Whether the X display the toolkit would open answers; when it does not,
// the French message to print. Nothing to check on another platform
// ($QT_QPA_PLATFORM other than xcb).
std::optional<std::string> MissingDisplayMessage();
