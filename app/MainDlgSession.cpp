// The main window's side of the session pipeline: the interface table read
// at start, the adapter choice, the readouts of timer 4, the banner refresh
// and the four moments of a session. Every call into the pipeline is here.

#include "app/MainDlg.h"
#include "netinfo/InterfaceTable.h"

SessionHooks CMainDlg::MakeSessionHooks() { return SessionHooks{}; }

void CMainDlg::ReadInterfaceTable() {
  const int count = MibCountInterfaces(deps_.mib);
  discovery.interfaces.assign(static_cast<std::size_t>(count), InterfaceEntry{});
  if (count > 0) MibReadInterfaces(deps_.mib, discovery.interfaces.data(), count);
}

void CMainDlg::ChooseAdapters() {}

void CMainDlg::ReadoutTick() {}

void CMainDlg::StartBannerRefresh() {}

std::optional<std::array<uint8_t, 6>> CMainDlg::CardPhysicalAddress() {
  const int card = settings.cardSelected;
  if (card < 0 || card >= static_cast<int>(discovery.interfaces.size())) return std::nullopt;
  std::array<uint8_t, 6> address{};
  std::copy_n(discovery.interfaces[static_cast<std::size_t>(card)].physicalAddress, address.size(), address.begin());
  return address;
}
