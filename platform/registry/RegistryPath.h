#pragma once
// Where the store lives and how key paths split into names.

#include <string>
#include <vector>

namespace registry_detail {

// $ORVANDILE_REGISTRY, else $XDG_CONFIG_HOME/orvandile/registry.sqlite3, else
// ~/.config/orvandile/registry.sqlite3. Read afresh at every call. In a
// privileged process the variables are ignored and ~ is the user's home in
// the password database.
std::string DatabasePath();

// Splits "Software\Orvandile\Stats" into its names. An empty path is the key
// itself; a leading backslash, an empty name inside the path or a name over
// 255 bytes is refused. One trailing backslash is allowed.
bool SplitKeyPath(const std::string& path, std::vector<std::string>* names);

// Creates the folders leading to file that do not exist yet, each 0700.
bool MakeParentFolders(const std::string& file);

}  // namespace registry_detail
