#include "settings/SettingsKey.h"

#include "settings/Settings.h"
#include "settings/SettingText.h"

#include <cstring>

namespace {

// The loader's buffer: a text and its terminator.
constexpr DWORD kTextBufferSize = kMaxSettingText + 1;

}  // namespace

SettingsKey SettingsKey::Open(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) key = nullptr;
  return SettingsKey(key);
}

SettingsKey SettingsKey::Create(const char* path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, "REG_NONE", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                     nullptr, &key, &disposition) != ERROR_SUCCESS)
    key = nullptr;
  return SettingsKey(key);
}

SettingsKey::~SettingsKey() {
  if (key_ != nullptr) RegCloseKey(key_);
}

SettingsKey::SettingsKey(SettingsKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }

void SettingsKey::ReadNumber(const char* name, int32_t& value) const {
  if (key_ == nullptr) return;
  BYTE bytes[sizeof(int32_t)];
  DWORD size = sizeof bytes;
  DWORD type = REG_NONE;
  if (RegQueryValueEx(key_, name, nullptr, &type, bytes, &size) != ERROR_SUCCESS) return;
  // A shorter value would leave part of the old number in place.
  if (size != sizeof bytes) return;
  std::memcpy(&value, bytes, sizeof bytes);
}

std::optional<std::string> SettingsKey::ReadBytes(const char* name) const {
  if (key_ == nullptr) return std::nullopt;
  BYTE buffer[kTextBufferSize] = {};
  DWORD size = sizeof buffer;
  DWORD type = REG_NONE;
  if (RegQueryValueEx(key_, name, nullptr, &type, buffer, &size) != ERROR_SUCCESS) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(buffer), size);
}

std::optional<std::string> SettingsKey::ReadText(const char* name) const {
  std::optional<std::string> bytes = ReadBytes(name);
  if (!bytes) return std::nullopt;
  std::size_t zero = bytes->find('\0');
  if (zero != std::string::npos) bytes->resize(zero);
  return LimitSettingText(*bytes);
}

std::optional<std::string> SettingsKey::ReadScrambled(const char* name) const {
  std::optional<std::string> bytes = ReadBytes(name);
  if (!bytes) return std::nullopt;
  if (!bytes->empty() && bytes->back() == '\0') bytes->pop_back();
  if (bytes->size() > kMaxSettingText) bytes->resize(kMaxSettingText);
  return bytes;
}

void SettingsKey::WriteNumber(const char* name, int32_t value) const {
  if (key_ == nullptr) return;
  BYTE bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  RegSetValueEx(key_, name, 0, REG_DWORD, bytes, sizeof bytes);
}

void SettingsKey::WriteText(const char* name, const std::string& text) const {
  if (key_ == nullptr) return;
  // c_str() ends with the terminator, which the size includes.
  RegSetValueEx(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>(text.size() + 1));
}

void SettingsKey::WriteBinary(const char* name, const uint8_t* data, std::size_t size) const {
  if (key_ == nullptr) return;
  RegSetValueEx(key_, name, 0, REG_BINARY, data, static_cast<DWORD>(size));
}
