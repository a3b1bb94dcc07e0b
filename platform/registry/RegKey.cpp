#include "platform/registry/RegKey.h"

#include <cstring>

namespace {

bool OfType(const RegValue& value, DWORD type) { return type == kAnyValueType || value.type == type; }

}  // namespace

RegKey RegKey::Open(const std::string& path, REGSAM access) {
  HKEY key = nullptr;
  const LONG rc = RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, access, &key);
  return RegKey(rc == ERROR_SUCCESS ? key : nullptr, rc);
}

RegKey RegKey::Create(const std::string& path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  const LONG rc = RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, "REG_NONE", REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, &disposition);
  return RegKey(rc == ERROR_SUCCESS ? key : nullptr, rc);
}

RegKey::~RegKey() {
  if (key_ != nullptr) RegCloseKey(key_);
}

RegKey::RegKey(RegKey&& other) noexcept : key_(other.key_), result_(other.result_) { other.key_ = nullptr; }

std::optional<RegValue> RegKey::ReadValue(const std::string& name, DWORD maxBytes) const {
  if (key_ == nullptr) return std::nullopt;
  RegValue value;
  DWORD size = maxBytes;
  if (maxBytes == kAnyValueSize &&
      RegQueryValueEx(key_, name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  value.bytes.assign(size, '\0');
  if (RegQueryValueEx(key_, name.c_str(), nullptr, &value.type, reinterpret_cast<BYTE*>(value.bytes.data()),
                      &size) != ERROR_SUCCESS)
    return std::nullopt;
  value.bytes.resize(size);
  return value;
}

std::optional<uint32_t> RegKey::ReadNumber(const std::string& name, DWORD type) const {
  const std::optional<RegValue> value = ReadValue(name, sizeof(uint32_t));
  if (!value || !OfType(*value, type) || value->bytes.size() != sizeof(uint32_t)) return std::nullopt;
  uint32_t number = 0;
  std::memcpy(&number, value->bytes.data(), sizeof number);
  return number;
}

std::optional<std::string> RegKey::ReadText(const std::string& name, DWORD maxBytes, DWORD type) const {
  std::optional<RegValue> value = ReadValue(name, maxBytes);
  if (!value || !OfType(*value, type)) return std::nullopt;
  std::string& text = value->bytes;
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return std::move(text);
}

LONG RegKey::WriteNumber(const std::string& name, uint32_t value) const {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return WriteValue(name, RegValue{REG_DWORD, std::move(bytes)});
}

LONG RegKey::WriteText(const std::string& name, const std::string& text) const {
  // c_str() ends with the terminator, which the size includes.
  return WriteValue(name, RegValue{REG_SZ, std::string(text.c_str(), text.size() + 1)});
}

LONG RegKey::DeleteValue(const std::string& name) const {
  if (key_ == nullptr) return ERROR_INVALID_HANDLE;
  return RegDeleteValue(key_, name.c_str());
}

LONG RegKey::WriteValue(const std::string& name, const RegValue& value) const {
  if (key_ == nullptr) return ERROR_INVALID_HANDLE;
  return RegSetValueEx(key_, name.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                       static_cast<DWORD>(value.bytes.size()));
}
