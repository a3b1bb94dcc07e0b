#pragma once
// Reading the store for the report and the plan alerts, which must tell a
// value that is missing from one that is damaged: a value of the wrong type
// or size, or a store that cannot be read, is a fault whose text names it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry/Registry.h"

// What went wrong, in the user's words; empty while all is well.
struct StoreFault {
  std::string text;
  explicit operator bool() const { return !text.empty(); }
};

// One key open for reading. A missing key reads as missing values; a store
// that cannot be opened sets the fault.
class StoredKey {
 public:
  StoredKey(std::string path, StoreFault& fault);
  ~StoredKey();
  StoredKey(const StoredKey&) = delete;
  StoredKey& operator=(const StoredKey&) = delete;

  // A REG_DWORD of 4 bytes; none when missing. Another type or size sets the fault.
  std::optional<uint32_t> ReadDword(const std::string& name);
  // A REG_BINARY's bytes; none when missing. Another type sets the fault.
  std::optional<std::string> ReadBinary(const std::string& name);

 private:
  struct Raw {
    DWORD type = REG_NONE;
    std::string bytes;
  };
  std::optional<Raw> ReadRaw(const std::string& name);
  void Damaged(const std::string& name, const Raw& value, const std::string& expected);

  std::string path_;
  StoreFault& fault_;
  HKEY key_ = nullptr;
};
