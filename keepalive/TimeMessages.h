#pragma once
// The main window's messages of the time exchange, and the socket events
// that message 2025 carries in the low word of its second argument.

#include <cstdint>

#include "platform/ui/Messages.h"

inline constexpr UINT kTimeSocketMessage = 2025;   // wParam socket, lParam event | error << 16
inline constexpr UINT kStartTimeExchangeMessage = 2026;
inline constexpr UINT kTimeFailureMessage = 2027;  // wParam result, lParam const char* step

inline constexpr uint16_t kSocketRead = 1;      // FD_READ
inline constexpr uint16_t kSocketConnect = 16;  // FD_CONNECT

inline constexpr LPARAM MakeSelectReply(uint16_t event, uint16_t error) {
  return static_cast<LPARAM>(static_cast<uint32_t>(error) << 16 | event);
}
inline constexpr uint16_t SelectEvent(LPARAM lParam) { return static_cast<uint16_t>(lParam & 0xFFFF); }
inline constexpr uint16_t SelectError(LPARAM lParam) { return static_cast<uint16_t>(lParam >> 16 & 0xFFFF); }
