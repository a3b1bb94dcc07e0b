// The main window's side of the session pipeline: the interface table read
// at start, the adapter choice, the readouts of timer 4, the banner refresh
// and the four moments of a session. Every call into the pipeline is here.

#include "app/MainDlg.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/MessageBox.h"
#include "session/AdapterChoice.h"
#include "session/CableCardChoice.h"
#include "session/InterfaceArray.h"

SessionSetupParts CMainDlg::SetupParts() {
  return SessionSetupParts{deps_.mib, deps_.waiter, deps_.http, settings, state, discovery, banner,
                           statusReadouts, *this, sessionRoutes, userAgentText,
                           // On the banner thread: the title is taken on the UI thread.
                           [this, alive = AliveToken()] {
                             PostToUiThread(alive, [this] { sessionSetup.TakeBannerTitle(); });
                           }};
}

SessionHooks CMainDlg::MakeSessionHooks() {
  // Each adapter choice of a session may find the cable card's gateway anew:
  // Kill AOL, Reset and the end of the user's session give the route to it.
  const auto learnGateway = [this] { cableGateway.Learn(discovery.adapters.cardGateway); };
  return SessionHooks{[this, learnGateway] {
                        sessionSetup.OnSessionRecognised();
                        learnGateway();
                      },
                      [this] { sessionSetup.OnSessionEnded(); },
                      [this, learnGateway] {
                        sessionSetup.OnAddressesKnown();
                        learnGateway();
                      },
                      [this] { sessionSetup.OnPublicAddressKnown(); }};
}

void CMainDlg::ReadInterfaceTable() { RefreshInterfaceArray(deps_.mib, discovery.interfaces); }

void CMainDlg::ChooseAdapters() {
  if (settings.cardSelected == -1 && !ReadCardMacSelected()) {
    std::vector<RouteRow> table;
    deps_.routeReader.ReadMainRoutes(table);
    settings.cardSelected =
        FirstRunCableCard(deps_.mib, discovery.interfaces, table, settings.AolString(kAolAdapterName));
  }
  SelectAdapters(deps_.mib, discovery.interfaces, settings.AolString(kAolAdapterName), settings.cardSelected,
                 discovery.adapters);
  cableGateway.Learn(discovery.adapters.cardGateway);
}

void CMainDlg::ReadoutTick() { statusReadouts.OnTimer(); }

void CMainDlg::StartBannerRefresh() { sessionSetup.StartBannerRefresh(); }

std::optional<std::array<uint8_t, 6>> CMainDlg::CardPhysicalAddress() {
  const int card = settings.cardSelected;
  if (card < 0 || card >= static_cast<int>(discovery.interfaces.size())) return std::nullopt;
  std::array<uint8_t, 6> address{};
  std::copy_n(discovery.interfaces[static_cast<std::size_t>(card)].physicalAddress, address.size(), address.begin());
  return address;
}

void CMainDlg::Tell(const std::string& text) {
  // Shown once the change under way is done, not in the middle of it.
  // The routes say each text once a session themselves.
  PostToUiThread(AliveToken(), [this, text] { AfxMessageBox(deps_.presenters.messageBoxes, text, MB_ICONEXCLAMATION); });
}
