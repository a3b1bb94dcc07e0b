#include "dialogs/OptionsValues.h"

namespace {

// One list of the copied pairs serves both ways, so that they cannot part.
template <class Values, class SettingsT, class Label, class Copy>
void ForEachCopied(Values& v, SettingsT& s, Label& label, Copy copy) {
  copy(v.aolStrings, s.aolStrings);
  copy(v.wineProgram, s.wineProgram);
  copy(v.winePrefix, s.winePrefix);
  copy(v.chatConf, s.chatConf);
  copy(v.chatNick, s.chatNick);
  copy(v.chatPass, s.chatPass);
  copy(v.email, s.email);
  copy(v.chatID, s.chatID);
  copy(v.aolPath, s.aolPath);
  copy(v.tasks.pingTime, s.pingTime);
  copy(v.tasks.hAtomTime, s.hAtomTime);
  copy(v.tasks.pingUrl, s.pingUrl);
  copy(v.tasks.doHAtom, s.doHAtom);
  copy(v.tasks.doPing, s.doPing);
  copy(v.tasks.hAtomUrl, s.hAtomUrl);
  copy(v.timeServerLabel, label);
  copy(v.login, s.login);
  copy(v.modemNumber, s.modemNumber);
  copy(v.haltwick, s.haltwick);
  copy(v.autoStart, s.autoStart);
  copy(v.hide, s.hide);
  copy(v.hideAol, s.hideAol);
  copy(v.password, s.password);
  copy(v.rtc, s.rtc);
  copy(v.forceRouteDialer, s.forceRouteDialer);
  copy(v.routeLocal, s.routeLocal);
  copy(v.savePassword, s.savePassword);
  copy(v.passwordOnCommandLine, s.passwordOnCommandLine);
}

}  // namespace

OptionsValues CopyOptionsIn(const Settings& settings, const std::string& timeServerLabel) {
  OptionsValues values;
  ForEachCopied(values, settings, timeServerLabel, [](auto& mine, const auto& theirs) { mine = theirs; });
  values.cardSelected = settings.cardSelected;
  return values;
}

void TakeOptionsBack(const OptionsValues& values, Settings& settings, std::string& timeServerLabel) {
  ForEachCopied(values, settings, timeServerLabel, [](const auto& mine, auto& theirs) { theirs = mine; });
}
