#pragma once
// Reading and writing counter values straight through the registry.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry/RegKey.h"

inline std::optional<uint32_t> StoredDword(const std::string& keyPath, const std::string& name) {
  return RegKey::Open(keyPath).ReadNumber(name, REG_DWORD);
}

inline void StoreDword(const std::string& keyPath, const std::string& name, uint32_t value) {
  RegKey::Create(keyPath).WriteNumber(name, value);
}

inline void StoreText(const std::string& keyPath, const std::string& name,
                      const std::string& text) {
  RegKey::Create(keyPath).WriteText(name, text);
}
