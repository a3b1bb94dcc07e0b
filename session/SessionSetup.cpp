#include "session/SessionSetup.h"

#include "session/AddressText.h"
#include "session/AolCommandLine.h"
#include "session/PlanOptions.h"

SessionRouteInputs SessionRouteInputsOf(const DiscoveryResults& d, int32_t cardSelected,
                                        const RoutePlanOptions& options) {
  SessionRouteInputs in;
  in.serverAddress = d.serverAddress;
  in.cableGateway = d.adapters.cardGateway;
  if (cardSelected >= 0 && static_cast<std::size_t>(cardSelected) < d.interfaces.size()) {
    in.cableInterface = d.interfaces[static_cast<std::size_t>(cardSelected)].interfaceIndex;
  }
  const int32_t aol = d.adapters.aolAdapterIndex;
  if (aol >= 0 && static_cast<std::size_t>(aol) < d.interfaces.size()) {
    in.adapterInterface = d.interfaces[static_cast<std::size_t>(aol)].interfaceIndex;
  }
  // The lead goes to the adapter's own address: the kernel takes no next hop
  // that is not on a link of this machine.
  in.adapterAddress = d.adapters.adapterAddress;
  in.routeLocal = options.routeLocal != 0;
  return in;
}

SessionSetup::SessionSetup(SessionSetupParts parts, DiscoveryBounds bounds, ReverseNameLookup lookup)
    : parts_(std::move(parts)),
      discovery_(parts_.mib, parts_.waiter, parts_.discoveryDone, bounds, std::move(lookup)),
      publicAddress_(parts_.publicAddressDone, parts_.http),
      bannerRefresh_(parts_.http, parts_.bannerTitleReady) {}

SessionHooks SessionSetup::Hooks() {
  return SessionHooks{[this] { OnSessionRecognised(); }, [this] { OnSessionEnded(); },
                      [this] { OnAddressesKnown(); }, [this] { OnPublicAddressKnown(); }};
}

void SessionSetup::OnSessionRecognised() {
  const Settings& s = parts_.settings;
  DiscoveryResults& d = parts_.discovery;
  discovery_.StartDiscovery({d, s.cardSelected, AolRunsUnderWine(s)}, s.AolString(kAolAdapterName),
                            s.AolString(kAolDialerHost));
  SelectAdapters(parts_.mib, d.interfaces, s.AolString(kAolAdapterName), parts_.settings.cardSelected,
                 d.adapters);
}

void SessionSetup::OnSessionEnded() {
  // Whatever the session's threads would still bring belongs to a session that is gone.
  discovery_.GiveUp();
  publicAddress_.GiveUp();
  if (parts_.settings.rtc) return;
  // What the session added goes, whatever the interface table says now: a
  // session without an adapter added nothing.
  parts_.routes.ApplySessionDownPlan();
  parts_.discovery.withoutAolAdapter = false;
  parts_.readouts.ResetAddressReadouts();
}

void SessionSetup::OnAddressesKnown() {
  std::optional<DiscoveryRun> found = discovery_.TakeResult();
  if (!found) return;
  DiscoveryResults& d = parts_.discovery;
  AdoptDiscovery(d, parts_.settings.cardSelected, std::move(*found));
  parts_.readouts.ShowServerAddress(d.serverAddressText);
  if (parts_.settings.rtc) {
    // The telephone modem's session: the routes are never touched.
  } else if (d.withoutAolAdapter) {
    // There is no adapter to route through: the routes stay as they are,
    // and the user is told why, once.
    if (parts_.sessionWithoutAdapter) parts_.sessionWithoutAdapter();
  } else {
    parts_.routes.ApplySessionUpPlan(SessionRouteInputsOf(d, parts_.settings.cardSelected, PlanOptionsOf(parts_.settings)));
  }
  publicAddress_.StartPublicAddressLookup(parts_.settings.siteHost, parts_.userAgentText);
}

void SessionSetup::OnPublicAddressKnown() {
  const std::optional<PublicAddressAnswer> answer = publicAddress_.TakeAnswer();
  DiscoveryResults& d = parts_.discovery;
  if (answer && answer->address) {
    d.clientAddress = *answer->address;
    d.clientAddressText = FormatDottedAddress(d.clientAddress);
  }
  parts_.readouts.ShowClientAddress(d.clientAddressText);
  StartBannerRefresh();
}

void SessionSetup::StartBannerRefresh() {
  bannerRefresh_.StartBannerRefresh(parts_.settings.siteHost, parts_.userAgentText);
}

void SessionSetup::TakeBannerTitle() {
  std::optional<BannerReply> answer = bannerRefresh_.TakeAnswer();
  if (!answer) return;
  parts_.banner.bannerTitle = std::move(answer->title);
  parts_.banner.bannerLink = std::move(answer->link);
  parts_.bannerDisplay.SetBannerText(parts_.banner.bannerTitle);
}

void SessionSetup::WaitForWorkers() {
  discovery_.WaitForWorkers();
  publicAddress_.WaitForWorkers();
  bannerRefresh_.WaitForWorkers();
}
