#include "quota/QuotaSettings.h"

#include <optional>

#include "platform/registry/RegKey.h"
#include "settings/Settings.h"

namespace {

// A REG_SZ of at most bufferSize bytes, terminator included; none when the
// key or the value cannot be read or the value does not fit. The text ends at
// its terminator, or at the bytes read when it has none.
std::optional<std::string> ReadSettingText(const char* valueName, unsigned bufferSize) {
  return RegKey::Open(kSettingsKeyPath).ReadText(valueName, bufferSize, REG_SZ);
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
