#pragma once
// One key under HKEY_CURRENT_USER, open for a few reads or writes, with its
// values read and written by type: one value, one line. Closes itself.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry/Registry.h"

// A value as stored: its type and its bytes.
struct RegValue {
  DWORD type = REG_NONE;
  std::string bytes;
  bool operator==(const RegValue&) const = default;
};

// A read that takes the value whatever its type.
inline constexpr DWORD kAnyValueType = 0xFFFFFFFF;
// A read that takes the value whatever its size.
inline constexpr DWORD kAnyValueSize = 0xFFFFFFFF;

class RegKey {
 public:
  // Opens an existing key; open() is false when it is missing.
  static RegKey Open(const std::string& path, REGSAM access = KEY_READ);
  // Opens the key for full access, creating it and its parents when missing.
  static RegKey Create(const std::string& path);

  ~RegKey();
  RegKey(RegKey&& other) noexcept;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  RegKey& operator=(RegKey&&) = delete;

  bool open() const { return key_ != nullptr; }
  // The open's or the create's result.
  LONG result() const { return result_; }

  // The value when it is stored and fits a buffer of maxBytes bytes; a larger
  // one does not read, as with RegQueryValueEx.
  std::optional<RegValue> ReadValue(const std::string& name, DWORD maxBytes = kAnyValueSize) const;
  // A value of exactly 4 bytes, of that type (or any): a shorter one would
  // leave part of the caller's old number in place, a longer one does not fit.
  std::optional<uint32_t> ReadNumber(const std::string& name, DWORD type = kAnyValueType) const;
  // The text up to its first zero byte (all of it without one), from a value
  // of that type (or any) that fits a buffer of maxBytes bytes.
  std::optional<std::string> ReadText(const std::string& name, DWORD maxBytes,
                                      DWORD type = kAnyValueType) const;

  // ERROR_SUCCESS or the registry's error; ERROR_INVALID_HANDLE when the key
  // is not open.
  LONG WriteNumber(const std::string& name, uint32_t value) const;  // REG_DWORD, 4 bytes
  LONG WriteText(const std::string& name, const std::string& text) const;  // REG_SZ, terminator included
  LONG WriteValue(const std::string& name, const RegValue& value) const;  // the bytes as they are
  LONG DeleteValue(const std::string& name) const;

 private:
  RegKey(HKEY key, LONG result) : key_(key), result_(result) {}

  HKEY key_ = nullptr;
  LONG result_ = ERROR_SUCCESS;
};
