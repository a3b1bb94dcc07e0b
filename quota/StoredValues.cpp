#include "quota/StoredValues.h"

#include <cstring>

namespace {

// What a store that cannot be read is, in the user's words.
std::string UnreadableStore(LONG result) {
  switch (result) {
    case ERROR_LOCK_VIOLATION: return "le registre d'Orvandile est occupé par un autre programme ; réessayez dans un moment";
    case ERROR_BADDB: return "le registre d'Orvandile est endommagé (ce n'est pas une base SQLite lisible)";
    case ERROR_CANTOPEN: return "le registre d'Orvandile n'est pas une base d'Orvandile";
    case ERROR_ACCESS_DENIED: return "le registre d'Orvandile ne se laisse pas lire (droits du fichier ?)";
    default: return "le registre d'Orvandile est illisible (erreur " + std::to_string(result) + ")";
  }
}

std::string TypeName(DWORD type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    default: return "type " + std::to_string(type);
  }
}

}  // namespace

StoredKey::StoredKey(std::string path, StoreFault& fault) : path_(std::move(path)), fault_(fault) {
  // After a fault nothing more is read: the report says the first one.
  if (fault_) return;
  const LONG rc = RegOpenKeyEx(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key_);
  if (rc != ERROR_SUCCESS) {
    key_ = nullptr;
    if (rc != ERROR_FILE_NOT_FOUND) fault_.text = UnreadableStore(rc);
  }
}

StoredKey::~StoredKey() {
  if (key_ != nullptr) RegCloseKey(key_);
}

std::optional<StoredKey::Raw> StoredKey::ReadRaw(const std::string& name) {
  if (key_ == nullptr || fault_) return std::nullopt;
  Raw value;
  DWORD size = 0;
  LONG rc = RegQueryValueEx(key_, name.c_str(), nullptr, &value.type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    value.bytes.assign(size, '\0');
    rc = RegQueryValueEx(key_, name.c_str(), nullptr, &value.type, reinterpret_cast<BYTE*>(value.bytes.data()),
                         &size);
    value.bytes.resize(size);
  }
  if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (rc != ERROR_SUCCESS) {
    fault_.text = UnreadableStore(rc);
    return std::nullopt;
  }
  return value;
}

void StoredKey::Damaged(const std::string& name, const Raw& value, const std::string& expected) {
  fault_.text = "valeur endommagée " + path_ + "\\" + name + " : " + TypeName(value.type) + " de " +
                std::to_string(value.bytes.size()) + " octets au lieu " + expected;
}

std::optional<uint32_t> StoredKey::ReadDword(const std::string& name) {
  const std::optional<Raw> value = ReadRaw(name);
  if (!value) return std::nullopt;
  if (value->type != REG_DWORD || value->bytes.size() != sizeof(uint32_t)) {
    Damaged(name, *value, "d'un REG_DWORD de 4");
    return std::nullopt;
  }
  uint32_t number = 0;
  std::memcpy(&number, value->bytes.data(), sizeof number);
  return number;
}

std::optional<std::string> StoredKey::ReadBinary(const std::string& name) {
  std::optional<Raw> value = ReadRaw(name);
  if (!value) return std::nullopt;
  if (value->type != REG_BINARY) {
    Damaged(name, *value, "d'un REG_BINARY");
    return std::nullopt;
  }
  return std::move(value->bytes);
}
