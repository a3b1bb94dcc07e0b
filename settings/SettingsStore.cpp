#include "settings/SettingsStore.h"

#include "platform/registry/RegKey.h"
#include "settings/SettingText.h"

#include <optional>
#include <string>

namespace {

// The loader's buffer: a text and its terminator.
constexpr DWORD kTextBufferSize = kMaxSettingText + 1;

// A number is read straight into its member; a missing one leaves it alone.
void ReadNumber(const RegKey& key, const char* name, int32_t& member) {
  if (std::optional<uint32_t> number = key.ReadNumber(name)) member = static_cast<int32_t>(*number);
}

// The text up to its first zero byte, or nothing when the value is missing
// or does not fit the buffer.
std::optional<std::string> ReadText(const RegKey& key, const char* name) {
  std::optional<std::string> text = key.ReadText(name, kTextBufferSize);
  if (!text) return std::nullopt;
  return LimitSettingText(*text);
}

// Every stored byte but the terminator: a scrambled text may hold zeros.
std::optional<std::string> ReadScrambled(const RegKey& key, const char* name) {
  std::optional<RegValue> value = key.ReadValue(name, kTextBufferSize);
  if (!value) return std::nullopt;
  std::string& bytes = value->bytes;
  if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  if (bytes.size() > kMaxSettingText) bytes.resize(kMaxSettingText);
  return std::move(bytes);
}

// HAtomUrl, the AOL window strings and the server hosts keep their defaults
// when the value cannot be read.
void ReadKeepingDefault(const RegKey& key, const char* name, std::string& member) {
  if (std::optional<std::string> text = ReadText(key, name)) member = *text;
}

// The other texts take whatever the read left in the emptied buffer, so a
// missing value makes them empty.
void ReadOrEmpty(const RegKey& key, const char* name, std::string& member) {
  member = ReadText(key, name).value_or(std::string());
}

void ReadScrambledOrEmpty(const RegKey& key, const char* name, std::string& member) {
  member = UnscrambleText(ReadScrambled(key, name).value_or(std::string()));
}

void WriteText(const RegKey& key, const char* name, const std::string& text) {
  key.WriteText(name, LimitSettingText(text));
}

// The whole scrambled form is written, zero bytes included, so that the load
// (which reads by the stored size) gets every byte back.
void WriteScrambled(const RegKey& key, const char* name, const std::string& clear) {
  key.WriteText(name, ScrambleText(LimitSettingText(clear)));
}

}  // namespace

void LoadSettings(Settings& s) {
  const RegKey key = RegKey::Open(kSettingsKey, KEY_ALL_ACCESS);
  if (!key.open()) return;

  ReadNumber(key, "ChatConf", s.chatConf);
  ReadNumber(key, "DoPing", s.doPing);
  ReadNumber(key, "PingTime", s.pingTime);
  ReadNumber(key, "ChatID", s.chatID);
  ReadOrEmpty(key, "PingUrl", s.pingUrl);
  ReadNumber(key, "DoHAtom", s.doHAtom);
  ReadNumber(key, "HAtomTime", s.hAtomTime);
  ReadKeepingDefault(key, "HAtomUrl", s.hAtomUrl);
  ReadKeepingDefault(key, "AOLAdapterName", s.aolStrings[kAolAdapterName]);
  ReadKeepingDefault(key, "AOLDialerHost", s.aolStrings[kAolDialerHost]);
  ReadKeepingDefault(key, "AOLFrameName", s.aolStrings[kAolFrameName]);
  ReadKeepingDefault(key, "AOLConnectionString", s.aolStrings[kAolConnectionString]);
  ReadKeepingDefault(key, "AOLConnectionedString", s.aolStrings[kAolConnectionedString]);
  ReadKeepingDefault(key, "AOLDeConnectionString", s.aolStrings[kAolDeConnectionString]);
  ReadKeepingDefault(key, "AOLConnectionErrorString", s.aolStrings[kAolConnectionErrorString]);
  ReadKeepingDefault(key, "AOLExeName", s.aolStrings[kAolExeName]);
  ReadNumber(key, "CardSelected", s.cardSelected);
  ReadNumber(key, "AutoStart", s.autoStart);
  ReadNumber(key, "RTC", s.rtc);
  ReadNumber(key, "AllwaysOnTop", s.allwaysOnTop);
  ReadNumber(key, "HideAol", s.hideAol);
  ReadNumber(key, "Hide", s.hide);
  ReadNumber(key, "ForceRouteDialer", s.forceRouteDialer);
  ReadNumber(key, "RouteLocal", s.routeLocal);
  ReadNumber(key, "SavePassword", s.savePassword);
  ReadNumber(key, "Haltwick", s.haltwick);
  ReadOrEmpty(key, "AOLPath", s.aolPath);
  ReadOrEmpty(key, "Login", s.login);
  ReadOrEmpty(key, "ModemNumber", s.modemNumber);
  ReadOrEmpty(key, "ChatNick", s.chatNick);
  ReadScrambledOrEmpty(key, "ChatPass", s.chatPass);
  ReadOrEmpty(key, "Email", s.email);
  if (s.savePassword != 0) ReadScrambledOrEmpty(key, "Password", s.password);
  ReadKeepingDefault(key, "SiteHost", s.siteHost);
  ReadKeepingDefault(key, "ChatHost", s.chatHost);
  ReadKeepingDefault(key, "AccountHost", s.accountHost);
  ReadKeepingDefault(key, "IspHost", s.ispHost);
}

void SaveSettings(const Settings& s, const std::array<uint8_t, 6>* cardMac) {
  const RegKey key = RegKey::Create(kSettingsKey);
  if (!key.open()) return;

  key.WriteNumber("ChatConf", s.chatConf);
  key.WriteNumber("ChatID", s.chatID);
  key.WriteNumber("DoPing", s.doPing);
  key.WriteNumber("PingTime", s.pingTime);
  WriteText(key, "PingUrl", s.pingUrl);
  key.WriteNumber("DoHAtom", s.doHAtom);
  key.WriteNumber("HAtomTime", s.hAtomTime);
  WriteText(key, "HAtomUrl", s.hAtomUrl);
  key.WriteNumber("CardSelected", s.cardSelected);
  if (s.cardSelected != -1 && cardMac != nullptr)
    key.WriteValue("CardMACSelected", {REG_BINARY, std::string(cardMac->begin(), cardMac->end())});
  key.WriteNumber("AllwaysOnTop", s.allwaysOnTop);
  key.WriteNumber("AutoStart", s.autoStart);
  key.WriteNumber("RTC", s.rtc);
  key.WriteNumber("HideAol", s.hideAol);
  key.WriteNumber("Hide", s.hide);
  key.WriteNumber("ForceRouteDialer", s.forceRouteDialer);
  key.WriteNumber("RouteLocal", s.routeLocal);
  key.WriteNumber("SavePassword", s.savePassword);
  WriteText(key, "AOLPath", s.aolPath);
  key.WriteNumber("Haltwick", s.haltwick);
  WriteText(key, "AOLAdapterName", s.aolStrings[kAolAdapterName]);
  WriteText(key, "AOLDialerHost", s.aolStrings[kAolDialerHost]);
  WriteText(key, "AOLFrameName", s.aolStrings[kAolFrameName]);
  WriteText(key, "AOLConnectionString", s.aolStrings[kAolConnectionString]);
  WriteText(key, "AOLConnectionedString", s.aolStrings[kAolConnectionedString]);
  WriteText(key, "AOLDeConnectionString", s.aolStrings[kAolDeConnectionString]);
  WriteText(key, "AOLConnectionErrorString", s.aolStrings[kAolConnectionErrorString]);
  WriteText(key, "AOLExeName", s.aolStrings[kAolExeName]);
  WriteText(key, "Login", s.login);
  WriteText(key, "ModemNumber", s.modemNumber);
  WriteText(key, "ChatNick", s.chatNick);
  WriteText(key, "Email", s.email);
  WriteScrambled(key, "ChatPass", s.chatPass);
  // With SavePassword 0 a password stored earlier is left where it is.
  if (s.savePassword != 0) WriteScrambled(key, "Password", s.password);
  WriteText(key, "SiteHost", s.siteHost);
  WriteText(key, "ChatHost", s.chatHost);
  WriteText(key, "AccountHost", s.accountHost);
  WriteText(key, "IspHost", s.ispHost);
}
