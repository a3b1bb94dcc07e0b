#include "session/CableGateway.h"

#include <arpa/inet.h>

#include <optional>
#include <string>

#include "netinfo/RoutePlans.h"
#include "platform/registry/RegKey.h"
#include "settings/SettingsStore.h"

namespace {

// Stored as dotted text: INET_ADDRSTRLEN with its terminator.
constexpr DWORD kStoredTextSize = 16;

uint32_t ParseDotted(const std::string& text) {
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1 ? address.s_addr : 0;
}

std::string Dotted(uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr value{};
  value.s_addr = address;
  inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

}  // namespace

CableGateway::CableGateway() {
  const RegKey key = RegKey::Open(kSettingsKey);
  if (!key.open()) return;
  if (std::optional<std::string> stored = key.ReadText(kCableGatewayValue, kStoredTextSize, REG_SZ)) {
    known_ = ParseDotted(*stored);
  }
}

void CableGateway::Learn(uint32_t gateway) {
  if (gateway == 0 || gateway == known_) return;
  known_ = gateway;
  RegKey::Create(kSettingsKey).WriteText(kCableGatewayValue, Dotted(gateway));
}

uint32_t CableGateway::ForRepair() const { return known_ != 0 ? known_ : kBuiltInGateway; }
