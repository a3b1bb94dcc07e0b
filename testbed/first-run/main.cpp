// orvandile-first-run AOL_FOLDER [NAME=VALUE...]: stores the settings a user
// of the testbed world would have chosen before a first run, in the store the
// program opens ($ORVANDILE_REGISTRY): aolsim as the AOL client, its screen
// name and stored password, and the world's hosts. NAME=VALUE pairs set a few
// more (PingTime, HAtomTime, ModemNumber, ChatID, ChatConf, ChatPass, ChatNick,
// Email, HideAol), and AOLExeName, WineProgram and WinePrefix for a Windows
// client under Wine.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "testbed/aolsim/AolsimOptions.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: orvandile-first-run AOL_FOLDER [NAME=VALUE...]\n", stderr);
    return 2;
  }
  Settings s;
  s.autoStart = 1;
  s.aolPath = argv[1];
  s.aolStrings[kAolExeName] = "aolsim";
  s.login = "jean";
  s.savePassword = 1;
  s.password = kDefaultRightPassword;
  s.doPing = 1;
  s.pingUrl = "ping.kovra.test";
  s.doHAtom = 1;
  s.hAtomUrl = "203.0.113.37";
  const auto number = [](int32_t& member) {
    return [&member](const std::string& v) { member = static_cast<int32_t>(std::strtol(v.c_str(), nullptr, 10)); };
  };
  const auto text = [](std::string& member) { return [&member](const std::string& v) { member = v; }; };
  const std::map<std::string, std::function<void(const std::string&)>> setters = {
      {"PingTime", number(s.pingTime)},  {"HAtomTime", number(s.hAtomTime)}, {"ModemNumber", text(s.modemNumber)},
      {"ChatID", number(s.chatID)},      {"ChatConf", number(s.chatConf)},   {"ChatPass", text(s.chatPass)},
      {"ChatNick", text(s.chatNick)},    {"Email", text(s.email)},         {"HideAol", number(s.hideAol)},
      {"AOLExeName", text(s.aolStrings[kAolExeName])}, {"WineProgram", text(s.wineProgram)},
      {"WinePrefix", text(s.winePrefix)},
  };
  for (int i = 2; i < argc; ++i) {
    const std::string pair = argv[i];
    const auto equals = pair.find('=');
    const auto setter = equals == std::string::npos ? setters.end() : setters.find(pair.substr(0, equals));
    if (setter == setters.end()) {
      std::fprintf(stderr, "orvandile-first-run: unknown setting %s\n", argv[i]);
      return 2;
    }
    setter->second(pair.substr(equals + 1));
  }
  SaveSettings(s, nullptr);
  return 0;
}
