#pragma once
// Where the program keeps the files that only it runs or loads (the
// privileged helper, the MIB-II agent module): lib/<multiarch>/orvandile
// beside the program's bin folder once installed, else the program's own
// folder, as in the build tree. Never chosen by the environment.

#include <string>

std::string PrivateFileFolder();
// The folder of the running executable.
std::string ExecutableFolder();
