#pragma once
// The settings key, open for one load or one save, with typed reads and
// writes of its values. Closes itself.

#include "platform/registry/Registry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class SettingsKey {
 public:
  // Opens an existing key; open() is false when it is missing.
  static SettingsKey Open(const char* path);
  // Opens the key, creating it when missing.
  static SettingsKey Create(const char* path);

  ~SettingsKey();
  SettingsKey(SettingsKey&& other) noexcept;
  SettingsKey(const SettingsKey&) = delete;
  SettingsKey& operator=(const SettingsKey&) = delete;
  SettingsKey& operator=(SettingsKey&&) = delete;

  bool open() const { return key_ != nullptr; }

  // A 4-byte value; any other size is not a number and leaves value alone.
  void ReadNumber(const char* name, int32_t& value) const;
  // The text up to its first zero byte, or nothing when the value is missing
  // or does not fit the 512-byte buffer.
  std::optional<std::string> ReadText(const char* name) const;
  // Every stored byte but the terminator: a scrambled text may hold zeros.
  std::optional<std::string> ReadScrambled(const char* name) const;

  void WriteNumber(const char* name, int32_t value) const;
  // REG_SZ of the text's bytes and its terminator.
  void WriteText(const char* name, const std::string& text) const;
  void WriteBinary(const char* name, const uint8_t* data, std::size_t size) const;

 private:
  explicit SettingsKey(HKEY key) : key_(key) {}
  std::optional<std::string> ReadBytes(const char* name) const;

  HKEY key_ = nullptr;
};
