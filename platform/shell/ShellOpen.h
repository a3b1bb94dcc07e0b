#pragma once
// Opening a document or an address (a web page, a "mail:" link, the help
// page) in the user's preferred program.

#include <string>

// Starts xdg-open with target as its one argument. False when it could not be
// started, or when target is empty or begins with "-" (it would be read as an
// option, not as an address).
bool ShellOpen(const std::string& target);
