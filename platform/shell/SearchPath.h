#pragma once
// Finding the program's data files (NTPServeur.txt, quotas.dat, the help
// page) by name, as the Windows file search path does.

#include <string>
#include <vector>

// The folder of the running program, or empty when it cannot be told.
std::string ProgramFolder();

// The folders searched, in order: the program's folder, the current folder,
// the installed data folder (<program folder>/../share/orvandile), then each
// PATH entry.
std::vector<std::string> SearchFolders();

// The full path of the first regular file called fileName in folders, or
// empty. fileName is a name, not a path: one holding a slash is refused.
std::string SearchPathIn(const std::string& fileName, const std::vector<std::string>& folders);

// SearchPathIn over SearchFolders().
std::string SearchPath(const std::string& fileName);
