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

// The writes of one save: every value is tried, the first fault is kept.
class SaveWriter {
 public:
  explicit SaveWriter(const RegKey& key) : key_(key), fault_(StoreFaultOf(key.result())) {}

  void Number(const char* name, int32_t value) { Keep(key_.WriteNumber(name, static_cast<uint32_t>(value))); }
  void Text(const char* name, const std::string& text) { Keep(key_.WriteText(name, LimitSettingText(text))); }
  // The whole scrambled form is written, zero bytes included, so that the
  // load (which reads by the stored size) gets every byte back.
  void Scrambled(const char* name, const std::string& clear) {
    Keep(key_.WriteText(name, ScrambleText(LimitSettingText(clear))));
  }
  void Value(const char* name, const RegValue& value) { Keep(key_.WriteValue(name, value)); }

  StoreFault fault() const { return fault_; }

 private:
  void Keep(LONG result) {
    if (fault_ == StoreFault::kNone) fault_ = StoreFaultOf(result);
  }

  const RegKey& key_;
  StoreFault fault_;
};

}  // namespace

StoreFault LoadSettings(Settings& s) {
  const RegKey key = RegKey::Open(kSettingsKey, KEY_ALL_ACCESS);
  if (!key.open()) return StoreFaultOf(key.result());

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
  ReadNumber(key, "PasswordOnCommandLine", s.passwordOnCommandLine);
  ReadKeepingDefault(key, "WineProgram", s.wineProgram);
  ReadKeepingDefault(key, "WinePrefix", s.winePrefix);
  return StoreFault::kNone;
}

StoreFault SaveSettings(const Settings& s, const std::array<uint8_t, 6>* cardMac, bool passwordsElsewhere) {
  const RegKey key = RegKey::Create(kSettingsKey);
  SaveWriter w(key);
  if (!key.open()) return w.fault();

  w.Number("ChatConf", s.chatConf);
  w.Number("ChatID", s.chatID);
  w.Number("DoPing", s.doPing);
  w.Number("PingTime", s.pingTime);
  w.Text("PingUrl", s.pingUrl);
  w.Number("DoHAtom", s.doHAtom);
  w.Number("HAtomTime", s.hAtomTime);
  w.Text("HAtomUrl", s.hAtomUrl);
  w.Number("CardSelected", s.cardSelected);
  if (s.cardSelected != -1 && cardMac != nullptr)
    w.Value("CardMACSelected", {REG_BINARY, std::string(cardMac->begin(), cardMac->end())});
  w.Number("AllwaysOnTop", s.allwaysOnTop);
  w.Number("AutoStart", s.autoStart);
  w.Number("RTC", s.rtc);
  w.Number("HideAol", s.hideAol);
  w.Number("Hide", s.hide);
  w.Number("ForceRouteDialer", s.forceRouteDialer);
  w.Number("RouteLocal", s.routeLocal);
  w.Number("SavePassword", s.savePassword);
  w.Text("AOLPath", s.aolPath);
  w.Number("Haltwick", s.haltwick);
  w.Text("AOLAdapterName", s.aolStrings[kAolAdapterName]);
  w.Text("AOLDialerHost", s.aolStrings[kAolDialerHost]);
  w.Text("AOLFrameName", s.aolStrings[kAolFrameName]);
  w.Text("AOLConnectionString", s.aolStrings[kAolConnectionString]);
  w.Text("AOLConnectionedString", s.aolStrings[kAolConnectionedString]);
  w.Text("AOLDeConnectionString", s.aolStrings[kAolDeConnectionString]);
  w.Text("AOLConnectionErrorString", s.aolStrings[kAolConnectionErrorString]);
  w.Text("AOLExeName", s.aolStrings[kAolExeName]);
  w.Text("Login", s.login);
  w.Text("ModemNumber", s.modemNumber);
  w.Text("ChatNick", s.chatNick);
  w.Text("Email", s.email);
  if (!passwordsElsewhere) {
    w.Scrambled("ChatPass", s.chatPass);
    // With SavePassword 0 a password stored earlier is left where it is.
    if (s.savePassword != 0) w.Scrambled("Password", s.password);
  }
  w.Text("SiteHost", s.siteHost);
  w.Text("ChatHost", s.chatHost);
  w.Text("AccountHost", s.accountHost);
  w.Text("IspHost", s.ispHost);
  w.Number("PasswordOnCommandLine", s.passwordOnCommandLine);
  w.Text("WineProgram", s.wineProgram);
  w.Text("WinePrefix", s.winePrefix);
  return w.fault();
}
