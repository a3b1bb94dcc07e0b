#pragma once
// Opening a document or an address (a web page, a "mail:" link, the help
// page) in the user's preferred program.

#include <functional>
#include <string>

// How xdg-open failed: -1 when it could not be started (not installed),
// else its exit code.
using ShellOpenFailure = std::function<void(int exitCode)>;

// Starts xdg-open with target as its one argument. False when it could not be
// started, or when target is empty or begins with "-" (it would be read as an
// option, not as an address). `onFailure`, when given, hears of xdg-open
// missing (at once) or ending with a failure (later, from the thread that
// reaps it); each failure is logged too.
bool ShellOpen(const std::string& target, ShellOpenFailure onFailure = nullptr);
