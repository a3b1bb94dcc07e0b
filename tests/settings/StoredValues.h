#pragma once
// Direct access to the stored values of the settings key, for checking what
// a save wrote and for planting what a load must read.

#include "platform/registry/Registry.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

struct StoredValue {
  DWORD type = REG_NONE;
  std::string bytes;
  bool operator==(const StoredValue&) const = default;
};

inline StoredValue Dword(int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return {REG_DWORD, bytes};
}

// A text as a save writes it: its bytes and the terminator.
inline StoredValue Sz(const std::string& text) { return {REG_SZ, text + std::string(1, '\0')}; }

inline StoredValue Binary(const std::string& bytes) { return {REG_BINARY, bytes}; }

inline void Plant(const char* name, const StoredValue& value) {
  HKEY key = nullptr;
  RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, "REG_NONE", 0, KEY_ALL_ACCESS, nullptr,
                 &key, nullptr);
  RegSetValueEx(key, name, 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                static_cast<DWORD>(value.bytes.size()));
  RegCloseKey(key);
}

inline std::optional<StoredValue> Stored(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  StoredValue value;
  DWORD size = 0;
  std::optional<StoredValue> result;
  if (RegQueryValueEx(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    if (RegQueryValueEx(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(value.bytes.data()),
                        &size) == ERROR_SUCCESS)
      result = value;
  }
  RegCloseKey(key);
  return result;
}
