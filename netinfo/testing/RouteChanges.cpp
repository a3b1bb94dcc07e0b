#include "netinfo/testing/RouteChanges.h"

#include <sstream>

namespace {

std::string Dotted(const std::string& bytes) {
  std::ostringstream s;
  for (std::size_t i = 0; i < bytes.size(); ++i) s << (i ? "." : "") << int(static_cast<uint8_t>(bytes[i]));
  return s.str();
}

}  // namespace

std::vector<std::string> RouteChangesOf(const std::vector<ScriptedRequest>& requests) {
  std::vector<std::string> out;
  for (const auto& r : requests) {
    if (r.type != kSnmpSet) continue;
    if (r.bindings.size() == 6) {
      out.push_back("add " + Dotted(r.bindings[0].bytes) + "/" + Dotted(r.bindings[1].bytes) + " via " +
                    Dotted(r.bindings[2].bytes));
    } else if (r.bindings.size() == 1 && r.bindings[0].number == 2) {
      const auto& n = r.bindings[0].name;
      out.push_back("delete " + std::to_string(n[10]) + "." + std::to_string(n[11]) + "." + std::to_string(n[12]) +
                    "." + std::to_string(n[13]));
    }
  }
  return out;
}
