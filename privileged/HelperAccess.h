#pragma once
// Who may start the helper. Installed, its file is root:orvandile 0750:
// only the group's members run it, so a local user outside the group gets
// none of its powers. When the system refuses to start it, this says whether
// the group is why, and how the user stands with it.

#include <optional>
#include <string>

struct HelperGroupShortfall {
  std::string group;  // the file's group, by name (its number when it has none)
  std::string user;   // this process's user, by name (its number when it has none)
  // The user database lists the user in the group: it joined after this
  // session began, whose processes keep the groups of its start.
  bool memberOnRecord = false;
};

// For a helper at `path` that this process may not run: the group it is
// kept to, when its file lets the group run it and others not, and this
// process is not in that group. None when something else is in the way.
std::optional<HelperGroupShortfall> HelperGroupShortfallOf(const std::string& path);
