#include "settings/SettingsStore.h"

#include "settings/SettingText.h"
#include "settings/SettingsKey.h"

#include <optional>
#include <string>

namespace {

// HAtomUrl, the AOL window strings and the server hosts keep their defaults
// when the value cannot be read.
void ReadKeepingDefault(const SettingsKey& key, const char* name, std::string& member) {
  if (std::optional<std::string> text = key.ReadText(name)) member = *text;
}

// The other texts take whatever the read left in the emptied buffer, so a
// missing value makes them empty.
void ReadOrEmpty(const SettingsKey& key, const char* name, std::string& member) {
  member = key.ReadText(name).value_or(std::string());
}

void ReadScrambledOrEmpty(const SettingsKey& key, const char* name, std::string& member) {
  member = UnscrambleText(key.ReadScrambled(name).value_or(std::string()));
}

void WriteText(const SettingsKey& key, const char* name, const std::string& text) {
  key.WriteText(name, LimitSettingText(text));
}

// The whole scrambled form is written, zero bytes included, so that the load
// (which reads by the stored size) gets every byte back.
void WriteScrambled(const SettingsKey& key, const char* name, const std::string& clear) {
  key.WriteText(name, ScrambleText(LimitSettingText(clear)));
}

}  // namespace

void LoadSettings(Settings& s) {
  SettingsKey key = SettingsKey::Open(kSettingsKey);
  if (!key.open()) return;

  key.ReadNumber("ChatConf", s.chatConf);
  key.ReadNumber("DoPing", s.doPing);
  key.ReadNumber("PingTime", s.pingTime);
  key.ReadNumber("ChatID", s.chatID);
  ReadOrEmpty(key, "PingUrl", s.pingUrl);
  key.ReadNumber("DoHAtom", s.doHAtom);
  key.ReadNumber("HAtomTime", s.hAtomTime);
  ReadKeepingDefault(key, "HAtomUrl", s.hAtomUrl);
  ReadKeepingDefault(key, "AOLAdapterName", s.aolStrings[kAolAdapterName]);
  ReadKeepingDefault(key, "AOLDialerHost", s.aolStrings[kAolDialerHost]);
  ReadKeepingDefault(key, "AOLFrameName", s.aolStrings[kAolFrameName]);
  ReadKeepingDefault(key, "AOLConnectionString", s.aolStrings[kAolConnectionString]);
  ReadKeepingDefault(key, "AOLConnectionedString", s.aolStrings[kAolConnectionedString]);
  ReadKeepingDefault(key, "AOLDeConnectionString", s.aolStrings[kAolDeConnectionString]);
  ReadKeepingDefault(key, "AOLConnectionErrorString", s.aolStrings[kAolConnectionErrorString]);
  ReadKeepingDefault(key, "AOLExeName", s.aolStrings[kAolExeName]);
  key.ReadNumber("CardSelected", s.cardSelected);
  key.ReadNumber("AutoStart", s.autoStart);
  key.ReadNumber("RTC", s.rtc);
  key.ReadNumber("AllwaysOnTop", s.allwaysOnTop);
  key.ReadNumber("HideAol", s.hideAol);
  key.ReadNumber("Hide", s.hide);
  key.ReadNumber("ForceRouteDialer", s.forceRouteDialer);
  key.ReadNumber("RouteLocal", s.routeLocal);
  key.ReadNumber("SavePassword", s.savePassword);
  key.ReadNumber("Haltwick", s.haltwick);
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
  SettingsKey key = SettingsKey::Create(kSettingsKey);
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
    key.WriteBinary("CardMACSelected", cardMac->data(), cardMac->size());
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
