#include "privileged/HelperAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

bool ProcessIsIn(gid_t group) {
  if (getegid() == group) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

std::vector<char> NssBuffer() {
  const long wanted = sysconf(_SC_GETPW_R_SIZE_MAX);
  return std::vector<char>(wanted > 0 ? static_cast<std::size_t>(wanted) : 16384);
}

std::string GroupName(gid_t gid) {
  group entry{};
  group* found = nullptr;
  std::vector<char> buffer = NssBuffer();
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return entry.gr_name;
  return std::to_string(gid);
}

// Whether the user database puts `user` (whose own group is `base`) in `wanted`.
bool OnRecordIn(const char* user, gid_t base, gid_t wanted) {
  int count = 64;
  std::vector<gid_t> groups;
  for (int tries = 0; tries < 4; ++tries) {
    groups.resize(static_cast<std::size_t>(count));
    if (getgrouplist(user, base, groups.data(), &count) >= 0) {
      groups.resize(static_cast<std::size_t>(count));
      return std::find(groups.begin(), groups.end(), wanted) != groups.end();
    }
  }
  return false;
}

}  // namespace

std::optional<HelperGroupShortfall> HelperGroupShortfallOf(const std::string& path) {
  struct stat file {};
  if (stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  const bool groupRuns = (file.st_mode & S_IXGRP) != 0;
  const bool othersRun = (file.st_mode & S_IXOTH) != 0;
  if (!groupRuns || othersRun || geteuid() == file.st_uid || ProcessIsIn(file.st_gid)) return std::nullopt;

  HelperGroupShortfall shortfall;
  shortfall.group = GroupName(file.st_gid);
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer = NssBuffer();
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    shortfall.user = entry.pw_name;
    shortfall.memberOnRecord = OnRecordIn(entry.pw_name, entry.pw_gid, file.st_gid);
  } else {
    shortfall.user = std::to_string(geteuid());
  }
  return shortfall;
}
