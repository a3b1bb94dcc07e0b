#pragma once
// What the main window does at the supervisor's four hook points: it starts
// the discovery when a session is recognised, sets the session-up routes and
// fills the address readouts once the addresses are known, asks the makers'
// site for the public address and then the banner's title, and gives the
// default route back when the session ends. All of it on the UI thread; the
// three threads it starts work on copies and hand their answers back here.

#include <functional>
#include <string>

#include "http/HttpGet.h"
#include "netinfo/MibAccess.h"
#include "netinfo/RoutePlans.h"
#include "platform/clock/Waiter.h"
#include "session/ConnectionDiscovery.h"
#include "session/DiscoveryResults.h"
#include "session/SessionHooks.h"
#include "session/SessionRoutes.h"
#include "session/SessionState.h"
#include "session/SiteLookups.h"
#include "session/StatusReadouts.h"
#include "settings/Settings.h"

// Said once a run, when a session has no AOL adapter of its own.
inline constexpr const char* kNoAolAdapterUnderWineText =
    "AOL fonctionne ici sous Wine, qui ne peut pas installer la carte réseau virtuelle d'AOL.\n\n"
    "La session est suivie, mais la route par défaut reste sur la carte du modem-câble, "
    "et les compteurs sont ceux de cette carte.";

// The banner's text and what a click on it opens.
struct BannerState {
  std::string bannerTitle;
  std::string bannerLink;  // set at window start to the support "mail:" address
};

// The banner control (CTickerBanner::SetText), on the UI thread.
class BannerDisplay {
 public:
  virtual ~BannerDisplay() = default;
  virtual void SetBannerText(const std::string& text) = 0;
};

// The main window's parts that the set-up reads and writes. The services
// (mib, waiter, http) must outlive every worker thread; the program's last
// the whole run.
struct SessionSetupParts {
  MibAccess& mib;
  Waiter& waiter;
  const HttpGetOptions& http;
  Settings& settings;  // CardSelected is written; RTC, RouteLocal, SiteHost read
  // The supervisor's done flags, raised by the discovery and the public-address threads.
  DoneFlag& discoveryDone;
  DoneFlag& publicAddressDone;
  DiscoveryResults& discovery;
  BannerState& banner;
  StatusReadouts& readouts;  // the address readouts
  BannerDisplay& bannerDisplay;
  SessionRoutes& routes;  // the session's routes, and the journal of them
  const std::string& userAgentText;  // written once at window start, before any thread
  // Runs on the banner thread once a title can be taken: post a call of
  // TakeBannerTitle to the UI thread.
  std::function<void()> bannerTitleReady;
  // On the UI thread, inside the tick, once the addresses of a session
  // without an AOL adapter (a client under Wine) are known: the user is to
  // be told why the default route does not move.
  std::function<void()> sessionWithoutAdapter;
};

// What the session's route plans need of the discovery: the server, the
// cable card and its gateway, the AOL adapter and its own address.
SessionRouteInputs SessionRouteInputsOf(const DiscoveryResults& discovery, int32_t cardSelected,
                                        const RoutePlanOptions& options);

class SessionSetup {
 public:
  explicit SessionSetup(SessionSetupParts parts, DiscoveryBounds bounds = {}, ReverseNameLookup lookup = {});

  // The four hook points, bound to this object, for the supervisor.
  SessionHooks Hooks();

  void OnSessionRecognised();
  void OnSessionEnded();
  void OnAddressesKnown();
  void OnPublicAddressKnown();

  // Also the tray's double click and first menu item, once sessionSeen is set.
  void StartBannerRefresh();
  // On the UI thread, after bannerTitleReady: the new title on the banner.
  void TakeBannerTitle();

  // Tests: until every thread started has ended.
  void WaitForWorkers();

 private:
  SessionSetupParts parts_;
  ConnectionDiscovery discovery_;
  PublicAddressLookup publicAddress_;
  BannerRefresh bannerRefresh_;
};
