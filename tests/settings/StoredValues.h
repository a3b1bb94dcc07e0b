#pragma once
// Direct access to the stored values of the settings key, for checking what
// a save wrote and for planting what a load must read.

#include "platform/registry/RegKey.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

using StoredValue = RegValue;

inline StoredValue Dword(int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return {REG_DWORD, bytes};
}

// A text as a save writes it: its bytes and the terminator.
inline StoredValue Sz(const std::string& text) { return {REG_SZ, text + std::string(1, '\0')}; }

inline StoredValue Binary(const std::string& bytes) { return {REG_BINARY, bytes}; }

inline void Plant(const char* name, const StoredValue& value) {
  RegKey::Create("Software\\Orvandile").WriteValue(name, value);
}

inline std::optional<StoredValue> Stored(const char* name) {
  return RegKey::Open("Software\\Orvandile").ReadValue(name);
}
