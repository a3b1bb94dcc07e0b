#include "session/MainCommands.h"

#include <array>

#include "session/AolTexts.h"

namespace {

bool HasSpaceOrControl(const std::string& text) {
  for (unsigned char c : text) {
    if (c <= ' ' || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

MainCommands::MainCommands(const SessionContext& session, SessionSupervisor& supervisor, SessionRoutes& routes)
    : session_(session), supervisor_(supervisor), automation_(supervisor.Automation()), routes_(routes) {}

bool MainCommands::QuitNeedsQuestion() const {
  return supervisor_.State().connectedCaptionSeen != 0 && session_.settings.rtc == 0 && userKilledAol_ == 0;
}

WindowHandle MainCommands::RunningAol() {
  const WindowHandle aol = automation_.FindAolMainWindow();
  return aol != kNoWindow && session_.windows.IsWindow(aol) ? aol : kNoWindow;
}

const char* MainCommands::ShowAolButtonTextAtStart() {
  const WindowHandle aol = RunningAol();
  return aol != kNoWindow && !session_.windows.IsVisible(aol) ? kShowAolText : kHideAolText;
}

void MainCommands::KillAol() {
  const WindowHandle aol = RunningAol();
  if (aol == kNoWindow) return;
  automation_.KillAolProcess(aol);
  routes_.GiveRoutesBack();
  userKilledAol_ = 1;
}

void MainCommands::Reset() {
  if (session_.settings.rtc == 0) routes_.GiveRoutesBack();
  supervisor_.Reset();
}

void MainCommands::EndOfUserSession() {
  const WindowHandle aol = RunningAol();
  if (aol == kNoWindow) return;
  automation_.KillAolProcess(aol);
  routes_.GiveRoutesBack();
}

void MainCommands::EndWithoutDisplay() {
  // In telephone-modem mode the session never moved it.
  if (supervisor_.State().sessionActive && session_.settings.rtc == 0) routes_.GiveRoutesBack();
}

std::string MakersHomeUrl(const Settings& settings) { return "http://" + settings.siteHost + kMakersHomePath; }

std::optional<std::string> BannerLinkTarget(const std::string& link) {
  if (HasSpaceOrControl(link)) return std::nullopt;
  static constexpr std::array<std::string_view, 3> kOpenedAsTheyAre = {"http://", "https://", "mailto:"};
  for (std::string_view scheme : kOpenedAsTheyAre) {
    if (BeginsWith(link, scheme) && link.size() > scheme.size()) return link;
  }
  constexpr std::string_view kMail = "mail:";
  if (BeginsWith(link, kMail) && link.size() > kMail.size()) return "mailto:" + link.substr(kMail.size());
  return std::nullopt;
}
