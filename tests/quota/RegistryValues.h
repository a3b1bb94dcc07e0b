#pragma once
// Reading and writing counter values straight through the registry API.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry/Registry.h"

inline std::optional<uint32_t> StoredDword(const std::string& keyPath, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG status =
      RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_DWORD) {
    return std::nullopt;
  }
  return value;
}

inline void StoreDword(const std::string& keyPath, const std::string& name, uint32_t value) {
  HKEY key = nullptr;
  RegCreateKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                 nullptr, &key, nullptr);
  RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                sizeof value);
  RegCloseKey(key);
}

inline void StoreText(const std::string& keyPath, const std::string& name,
                      const std::string& text) {
  HKEY key = nullptr;
  RegCreateKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                 nullptr, &key, nullptr);
  RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}
