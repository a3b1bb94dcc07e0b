#include "session/AddressText.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

std::string FormatDottedAddress(uint32_t address) {
  uint8_t o[4];
  std::memcpy(o, &address, sizeof o);
  char text[16];
  std::snprintf(text, sizeof text, "%3d.%3d.%3d.%3d", o[0], o[1], o[2], o[3]);
  return text;
}

std::optional<uint32_t> ParseDottedAddress(std::string_view text) {
  // The longest address is "255.255.255.255".
  if (text.empty() || text.size() > 15) return std::nullopt;
  char copy[16] = {};
  std::memcpy(copy, text.data(), text.size());
  if (std::strlen(copy) != text.size()) return std::nullopt;  // a zero byte inside
  in_addr parsed{};
  if (inet_pton(AF_INET, copy, &parsed) != 1) return std::nullopt;
  return parsed.s_addr;
}
