#include "session/RouteJournal.h"

#include <arpa/inet.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "platform/registry/RegKey.h"

namespace {

// A journal of many routes still fits: a line is at most ~70 bytes.
constexpr DWORD kJournalMaxBytes = 1 << 20;

std::string Dotted(uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr value{};
  value.s_addr = address;
  inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

std::optional<uint32_t> ParseDotted(const std::string& text) {
  in_addr address{};
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return address.s_addr;
}

std::optional<long long> ParseNumber(const std::string& text, long long lowest, long long highest) {
  if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const long long value = std::stoll(text);
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

std::optional<SessionRoute> ParseRoute(std::istringstream& fields) {
  std::string network, gateway, interfaceIndex, metric, source, extra;
  if (!(fields >> network >> gateway >> interfaceIndex >> metric >> source) || (fields >> extra)) return std::nullopt;
  const std::size_t slash = network.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const auto destination = ParseDotted(network.substr(0, slash));
  const auto prefix = ParseNumber(network.substr(slash + 1), 0, 32);
  const auto via = ParseDotted(gateway);
  const auto index = ParseNumber(interfaceIndex, 0, INT32_MAX);
  const auto priority = ParseNumber(metric, 0, UINT32_MAX);
  const auto from = ParseDotted(source);
  if (!destination || !prefix || !via || !index || !priority || !from) return std::nullopt;
  return SessionRoute{*destination, static_cast<uint8_t>(*prefix), *via, static_cast<int32_t>(*index),
                      static_cast<uint32_t>(*priority), *from};
}

}  // namespace

std::string JournalText(const RouteJournalEntries& entries) {
  std::string text = "adapter " + std::to_string(entries.adapterInterface) + "\n";
  for (const SessionRoute& r : entries.routes) {
    text += "route " + Dotted(r.destination) + "/" + std::to_string(r.prefixLength) + " " + Dotted(r.gateway) + " " +
            std::to_string(r.interfaceIndex) + " " + std::to_string(r.metric) + " " + Dotted(r.preferredSource) +
            "\n";
  }
  return text;
}

RouteJournalEntries ParseJournal(const std::string& text) {
  RouteJournalEntries entries;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "adapter") {
      std::string index, extra;
      if (!(fields >> index) || (fields >> extra)) continue;
      if (const auto value = ParseNumber(index, 0, INT32_MAX)) entries.adapterInterface = static_cast<int32_t>(*value);
    } else if (kind == "route") {
      if (const auto route = ParseRoute(fields)) entries.routes.push_back(*route);
    }
  }
  return entries;
}

RouteJournal::RouteJournal() {
  const RegKey key = RegKey::Open(kRouteJournalKey);
  if (!key.open()) return;
  if (const std::optional<std::string> text = key.ReadText(kRouteJournalValue, kJournalMaxBytes, REG_SZ)) {
    entries_ = ParseJournal(*text);
  }
}

bool RouteJournal::SetAdapter(int32_t interfaceIndex) {
  if (entries_.adapterInterface == interfaceIndex) return true;
  entries_.adapterInterface = interfaceIndex;
  return Store();
}

bool RouteJournal::Add(const std::vector<SessionRoute>& routes) {
  bool changed = false;
  for (const SessionRoute& route : routes) {
    if (std::find(entries_.routes.begin(), entries_.routes.end(), route) != entries_.routes.end()) continue;
    entries_.routes.push_back(route);
    changed = true;
  }
  return !changed || Store();
}

bool RouteJournal::Remove(const std::vector<SessionRoute>& routes) {
  bool changed = false;
  for (const SessionRoute& route : routes) {
    const auto found = std::find(entries_.routes.begin(), entries_.routes.end(), route);
    if (found == entries_.routes.end()) continue;
    entries_.routes.erase(found);
    changed = true;
  }
  return !changed || Store();
}

bool RouteJournal::Store() {
  const std::string text = entries_.routes.empty() ? std::string() : JournalText(entries_);
  return RegKey::Create(kRouteJournalKey).WriteText(kRouteJournalValue, text) == ERROR_SUCCESS;
}
