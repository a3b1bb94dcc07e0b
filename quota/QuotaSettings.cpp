#include "quota/QuotaSettings.h"

#include <optional>
#include <vector>

#include "platform/registry/Registry.h"
#include "settings/Settings.h"

namespace {

// A REG_SZ of at most bufferSize bytes, terminator included; none when the
// key or the value cannot be read or the value does not fit.
std::optional<std::string> ReadSettingText(const char* valueName, unsigned bufferSize) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<BYTE> buffer(bufferSize, 0);
  DWORD type = REG_NONE;
  DWORD size = bufferSize;
  const LONG status = RegQueryValueEx(key, valueName, nullptr, &type, buffer.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) {
    return std::nullopt;
  }
  // The text ends at its terminator, or at the bytes read when it has none.
  std::string text(reinterpret_cast<const char*>(buffer.data()), size);
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) {
    text.resize(zero);
  }
  return text;
}

}  // namespace

bool ReadLogin(std::string& login) {
  std::optional<std::string> value = ReadSettingText("Login", kLoginBufferSize);
  login = value.value_or("");
  return value.has_value();
}

bool ReadModemNumber(std::string& modemNumber) {
  std::optional<std::string> value = ReadSettingText("ModemNumber", kModemNumberBufferSize);
  modemNumber = value.value_or("");
  return !modemNumber.empty();
}

std::string ReadIspHost() {
  std::optional<std::string> value = ReadSettingText("IspHost", kIspHostBufferSize);
  return value && !value->empty() ? *value : std::string(kDefaultIspHost);
}
