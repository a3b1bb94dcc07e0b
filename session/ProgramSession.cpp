#include "session/ProgramSession.h"

#include <algorithm>

#include "platform/ui/MessageBox.h"
#include "session/AdapterChoice.h"
#include "session/CableCardChoice.h"
#include "session/InterfaceArray.h"
#include "session/UserAgentText.h"
#include "settings/SettingsStore.h"

ProgramSession::ProgramSession(MainDeps& deps, ProgramWindow& window)
    : deps_(deps),
      window_(window),
      loadFault_(LoadSettings(settings_)),
      routeNotices_(window, deps.presenters.messageBoxes),
      routes_(deps.routeReader, deps.routeWriter, cableGateway_, routeNotices_),
      programWindows_(deps.windows),
      dailyCounters_(
          deps.calendar, [this] { return programWindows_.CountProgramWindows(); },
          [this](StoreFault fault) { window_.ReportStoreFault(fault, false); }),
      planAlerts_([this](const std::string& text) { return window_.ShowPlanAlert(text); }),
      hooks_(MakeHooks()),
      supervisor_(Context(), hooks_),
      readouts_(deps.mib, window, dailyCounters_, supervisor_.State(), discovery_, settings_),
      commands_(Context(), supervisor_, routes_),
      setup_(SetupParts(), deps.discoveryBounds, deps.reverseNames),
      hookSwitch_(deps.shutdownHook, deps.waiter),
      periodic_(PeriodicTaskParts{.settings = settings_,
                                  .state = supervisor_.State(),
                                  .automation = supervisor_.Automation(),
                                  .surface = window,
                                  .hook = deps.shutdownHook,
                                  .waiter = deps.waiter},
                deps.QuotaFetch(), deps.pingBurst) {
  dailyCounters_.SetWriteObserver([this](const LocalDate& day) { planAlerts_.OnCountersWritten(day); });
  if (loadFault_ == StoreFault::kNone) passwords_.Start(settings_);
}

SessionContext ProgramSession::Context() {
  return SessionContext{.windows = aolWindowSystem_,
                        .processes = deps_.processes,
                        .surface = window_,
                        .settings = settings_,
                        .aol = aolWindows_};
}

SessionSetupParts ProgramSession::SetupParts() {
  return SessionSetupParts{.mib = deps_.mib,
                           .waiter = deps_.waiter,
                           .http = deps_.http,
                           .settings = settings_,
                           .discoveryDone = supervisor_.DiscoveryDone(),
                           .publicAddressDone = supervisor_.PublicAddressDone(),
                           .discovery = discovery_,
                           .banner = banner_,
                           .readouts = readouts_,
                           .bannerDisplay = window_,
                           .routes = routes_,
                           .userAgentText = userAgentText_,
                           // On the banner thread: the title is taken on the UI thread.
                           .bannerTitleReady = [this] { window_.PostToWindow([this] { setup_.TakeBannerTitle(); }); },
                           .sessionWithoutAdapter =
                               [this] { deps_.notices.Tell("aol-adapter-under-wine", kNoAolAdapterUnderWineText); }};
}

SessionHooks ProgramSession::MakeHooks() {
  // Each adapter choice of a session may find the cable card's gateway anew:
  // Kill AOL, Reset and the end of the user's session give the route to it.
  return SessionHooks{.OnSessionRecognised =
                          [this] {
                            setup_.OnSessionRecognised();
                            AfterOptions();
                          },
                      .OnSessionEnded = [this] { setup_.OnSessionEnded(); },
                      .OnAddressesKnown =
                          [this] {
                            setup_.OnAddressesKnown();
                            AfterOptions();
                          },
                      .OnPublicAddressKnown = [this] { setup_.OnPublicAddressKnown(); }};
}

void ProgramSession::Open() {
  RefreshInterfaceArray(deps_.mib, discovery_.interfaces);
  // The stored card, before the adapter choice makes the index valid.
  userAgentText_ = MakeUserAgentText(kBuildDate, CardPhysicalAddress());
  ChooseAdapters();
  // Routes an earlier run left behind, unless its session goes on.
  routes_.RecoverAtStart();
  banner_.bannerLink = std::string("mail:") + kSupportAddress;
  supervisor_.Open();
  if (loadFault_ != StoreFault::kNone) window_.ReportStoreFault(loadFault_, true);
}

void ProgramSession::Close() {
  SaveSettings();
  discovery_.interfaces.clear();
  Stop();
}

void ProgramSession::ChooseAdapters() {
  if (settings_.cardSelected == -1 && !ReadCardMacSelected()) {
    std::vector<RouteRow> table;
    deps_.routeReader.ReadMainRoutes(table);
    settings_.cardSelected =
        FirstRunCableCard(deps_.mib, discovery_.interfaces, table, settings_.AolString(kAolAdapterName));
  }
  SelectAdapters(deps_.mib, discovery_.interfaces, settings_.AolString(kAolAdapterName), settings_.cardSelected,
                 discovery_.adapters);
  cableGateway_.Learn(discovery_.adapters.cardGateway);
}

void ProgramSession::OnTimer(UINT_PTR id) {
  switch (id) {
    // AOL is started and signed on with the password: not before the
    // keyring has told what it keeps.
    case kSupervisorTimer:
      if (passwords_.Settle(settings_)) supervisor_.Tick();
      break;
    case kPingTimer: periodic_.OnPingTimer(); break;
    case kTimeTimer: periodic_.OnTimeTimer(); break;
    case kTrayClickTimer: periodic_.OnTrayClickTimer(); break;
    case kReadoutTimer: readouts_.OnTimer(); break;
    case kQuotaTimer: periodic_.OnQuotaTimer(); break;
    case kHookTimer: periodic_.OnHookTimer(); break;
    default: break;
  }
}

void ProgramSession::OnQuotaReset() { periodic_.OnQuotaReset(); }

void ProgramSession::OnWindowShownFromTray() {
  if (State().sessionSeen) setup_.StartBannerRefresh();
}

void ProgramSession::EndUserSession() {
  commands_.EndOfUserSession();
  Stop();
}

void ProgramSession::EndWithoutDisplay() {
  Stop();
  commands_.EndWithoutDisplay();
  SaveSettings();
}

void ProgramSession::SaveSettings() {
  if (loadFault_ != StoreFault::kNone) return;
  const std::optional<std::array<uint8_t, 6>> card = CardPhysicalAddress();
  const StoreFault fault = passwords_.Save(settings_, card ? &*card : nullptr);
  if (fault != StoreFault::kNone) window_.ReportStoreFault(fault, false);
}

std::optional<std::array<uint8_t, 6>> ProgramSession::CardPhysicalAddress() const {
  const int card = settings_.cardSelected;
  if (card < 0 || card >= static_cast<int>(discovery_.interfaces.size())) return std::nullopt;
  std::array<uint8_t, 6> address{};
  std::copy_n(discovery_.interfaces[static_cast<std::size_t>(card)].physicalAddress, address.size(), address.begin());
  return address;
}

void ProgramSession::WaitForWorkers() {
  setup_.WaitForWorkers();
  periodic_.WaitForWorkers();
  hookSwitch_.WaitIdle();
}

void ProgramSession::WindowNotices::Tell(const std::string& text) {
  // The routes say each text once a session themselves.
  window_.PostToWindow([this, text] { AfxMessageBox(boxes_, text, MB_ICONEXCLAMATION); });
}
