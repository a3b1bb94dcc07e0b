#include "session/UserAgentText.h"

#include <cstdio>

std::string MakeUserAgentText(const std::string& buildDate, const std::optional<std::array<uint8_t, 6>>& card) {
  std::string hex;
  for (uint8_t byte : card.value_or(std::array<uint8_t, 6>{})) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    hex += digits;
  }
  return "AuthClient KOVRA(" + buildDate + ") " + hex + " 0";
}
