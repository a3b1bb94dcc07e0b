/*
 * Asks for the IPv4 and then the IPv6 routes and keeps, in the order printed, the lines that
 * contain neither "proto kernel" nor "table local".
 */
#include "tests/support/RouteTables.h"

#include <sstream>

std::string TablesButTheKernels(const std::function<std::string(const std::vector<std::string>&)>& ip) {
  std::string kept;
  for (const char* family : {"-4", "-6"}) {
    std::istringstream lines(ip({"ip", family, "route", "show", "table", "all"}));
    for (std::string line; std::getline(lines, line);) {
      if (line.find("proto kernel") == std::string::npos && line.find("table local") == std::string::npos) {
        kept += line + "\n";
      }
    }
  }
  return kept;
}
