#pragma once
// What the ISP's stand-in was asked, from its log in the world's folder.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The months of the quota pages asked of the stand-in, in the order of its log.
inline std::vector<int> QuotaMonthsRequested() {
  std::vector<int> months;
  const char* world = std::getenv("ORV_WORLD_DIR");
  if (world == nullptr) return months;
  std::ifstream log(std::string(world) + "/logs/isp.log");
  for (std::string line; std::getline(log, line);) {
    const auto at = line.find("detailmois=");
    if (line.find("/iconso/index.php") != std::string::npos && at != std::string::npos) {
      months.push_back(std::atoi(line.c_str() + at + 11));
    }
  }
  return months;
}
