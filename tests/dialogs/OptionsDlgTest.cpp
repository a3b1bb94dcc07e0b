// The options command over the rendered dialogs, offscreen, each modal run
// scripted: what Annuler and OK take back and save, the hook switched at
// once, the phone-modem mode, the launch it may arm, the folder browser,
// the three dialogs it opens, and what a new cable card does to the routes
// (a scripted agent records them).

#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <vector>

#include "netinfo/Ipv4.h"
#include "netinfo/testing/RouteChanges.h"
#include "netinfo/testing/ScriptedMib.h"
#include "platform/registry/RegKey.h"
#include "resources/ProgramResources.h"
#include "session/AdapterChoice.h"
#include "session/InterfaceArray.h"
#include "netinfo/RoutePlans.h"
#include "session/SessionSetup.h"
#include "tests/dialogs/OptionsRig.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/platform/ui/DriveControls.h"
#include "tests/session/ScriptedMachine.h"

namespace {

const std::string kCardMac("\x00\x50\xBA\x12\x34\x56", 6);
const std::string kOtherMac("\x00\x0C\x29\xAA\xBB\xCC", 6);
constexpr int kEth0 = 1;  // indexes in the interface array
constexpr int kEth1 = 2;
constexpr uint32_t kServer = Ipv4Address(192, 0, 2, 10);

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallProgramResources();
    machine.interfaces = {{1, "lo", "", Octets{127, 0, 0, 1}},
                          {2, "eth0", kCardMac, Octets{10, 12, 0, 2}},
                          {3, "eth1", kOtherMac, Octets{10, 13, 0, 2}},
                          {4, "AOL Adapter", "", Octets{10, 200, 0, 5}}};
    machine.defaultRoute = {{{10, 12, 0, 1}, 2}};
    mib.state.answerAnyGet = true;
    mib.state.objects = machine.Cells();
    // The window's start: the table and the adapter choice, eth0 stored.
    RefreshInterfaceArray(mib, discovery.interfaces);
    settings.cardSelected = kEth0;
    SelectAdapters(mib, discovery.interfaces, settings.AolString(kAolAdapterName), settings.cardSelected,
                   discovery.adapters);
  }

  // A session over the cable, its routes up: the default route is the AOL adapter's.
  void SessionUp() {
    state.sessionSeen = 1;
    state.sessionActive = 1;
    discovery.serverAddress = kServer;
    discovery.clientAddress = Ipv4Address(198, 51, 100, 10);
    machine.defaultRoute = {{{10, 200, 0, 5}, 4}};
  }
  // What the agent shows from now on.
  void Publish() { mib.state.objects = machine.Cells(); }

  OptionsValues Values() const { return CopyOptionsIn(settings, rig.timeServerLabel); }
  std::vector<std::string> RouteChanges() { return rig.sessionRoutes.kernel.TakeRequests(); }

  TempRegistry registry;
  ScriptedMachine machine;
  ScriptedMib mib;
  Settings settings;
  TestSupervisor supervised;
  SessionState& state = supervised.state;
  DiscoveryResults discovery;
  OptionsRig rig{mib, settings, supervised.supervisor, discovery};
};

// Every setting the dialog edits away from its default.
void FillEverySetting(Settings& s, SessionState& state, std::string& label) {
  s.aolStrings = {"Adapt", "dial.example", "Frame", "Conn", "Bienvenue", "Bye", "Raté", "aol.bin"};
  s.chatConf = 1;
  s.chatNick = "nick";
  s.chatPass = "chut";
  s.email = "jean@example.net";
  s.chatID = 77;
  s.aolPath = "/opt/aol";
  s.pingTime = 12;
  s.hAtomTime = 33;
  s.pingUrl = "ping.example.net";
  s.doHAtom = 0;
  s.doPing = 1;
  s.hAtomUrl = "192.0.2.3 ";
  s.login = "jean";
  s.modemNumber = "0042";
  s.haltwick = 0;
  s.autoStart = 1;
  s.hide = 1;
  s.hideAol = 1;
  s.password = "sésame";
  s.rtc = 0;
  s.forceRouteDialer = 1;
  s.routeLocal = 1;
  s.savePassword = 1;
  s.passwordOnCommandLine = 1;
  s.wineProgram = "wine-stable";
  s.winePrefix = "/home/jean/.wine-aol";
  state.launchPending = 0;
  state.launchDone = 1;
  label = "étiquette";
}

// Types into the four edits and ticks the boxes that only take a value.
void ChangeThePlainControls(CDialog& d) {
  TypeInto(d, 1012, "jean.dupont");
  TypeInto(d, 1013, "mot de passé");
  TypeInto(d, 1016, "0042");
  for (int box : {1014, 1066, 1065, 1001, 1002, 1067}) Press(d, box);
}

TEST_F(OptionsTest, AnnulerChangesNothingAndSavesNothing) {
  FillEverySetting(settings, state, rig.timeServerLabel);
  SessionUp();
  Publish();
  const OptionsValues before = Values();
  const int32_t cardBefore = settings.cardSelected;
  const uint32_t gatewayBefore = discovery.interfaces[kEth0].address.defaultGateway;
  rig.presenters.folderBrowser.Choose("/srv/aol");
  rig.chatAnswer = ChatAccountResult{"neuf", "secret", "neuf@example.net", 501};
  rig.Run({[](CDialog& d) {
             ChangeThePlainControls(d);
             Choose(d, 1004, kEth1);
             // The phone mode, the folder browser and the three dialogs.
             for (int button : {1003, 1007, 1008, 1015, 1017}) Press(d, button);
             Press(d, IDCANCEL);
           },
           [](CDialog& strings) {
             TypeInto(strings, 1027, "Autre");
             Press(strings, IDOK);
           },
           [](CDialog& background) {
             Press(background, 1015);
             Press(background, IDOK);
           }});
  EXPECT_EQ(rig.presenters.modal.TemplatesRun(), (std::vector<int>{137, 132, 136}));
  EXPECT_EQ(rig.chatAsked.size(), 1u) << "the account dialog ran";
  EXPECT_TRUE(Values() == before);
  EXPECT_EQ(settings.cardSelected, cardBefore);
  EXPECT_EQ(rig.saves, 0);
  EXPECT_FALSE(RegKey::Open(kSettingsKey).open()) << "nothing was written";
  EXPECT_TRUE(RouteChanges().empty());
  EXPECT_EQ(discovery.interfaces[kEth0].address.defaultGateway, gatewayBefore)
      << "the list's reading leaves the records the session's tear-down needs";
}

TEST_F(OptionsTest, OkWithoutChangesKeepsEveryValueAndSavesThemOnce) {
  FillEverySetting(settings, state, rig.timeServerLabel);
  const OptionsValues before = Values();
  rig.Run({[](CDialog& d) { Press(d, IDOK); }});
  EXPECT_TRUE(Values() == before);
  EXPECT_EQ(rig.saves, 1);
  EXPECT_TRUE(RouteChanges().empty());
  Settings stored;
  LoadSettings(stored);
  EXPECT_EQ(stored.password, "sésame");
  EXPECT_EQ(stored.aolStrings, settings.aolStrings);
  EXPECT_EQ(stored.cardSelected, kEth0);
}

TEST_F(OptionsTest, OkTakesBackWhatTheControlsAndTheThreeDialogsGave) {
  rig.presenters.folderBrowser.Choose("/srv/aol");
  rig.chatAnswer = ChatAccountResult{"neuf", "secret", "neuf@example.net", 501};
  settings.chatNick = "ancien";
  settings.email = "ancien@example.net";
  rig.Run({[](CDialog& d) {
             ChangeThePlainControls(d);
             for (int button : {1007, 1008, 1008, 1015, 1017}) Press(d, button);
             Press(d, IDOK);
           },
           [](CDialog& strings) {
             TypeInto(strings, 1025, "premier essai");
             Press(strings, IDCANCEL);
           },
           [](CDialog& strings) {
             EXPECT_EQ(strings.GetDlgItemText(1025), "AOL Adapter") << "the first run was cancelled";
             TypeInto(strings, 1027, "AOL Frame99");
             EXPECT_EQ(strings.GetDlgItemText(1033), "wine");
             TypeInto(strings, 1033, "/opt/wine-8/bin/wine");
             TypeInto(strings, 1034, "/home/jean/préfixe aol");
             Press(strings, IDOK);
           },
           [](CDialog& background) {
             TypeInto(background, 1016, "ping.example.net");
             Press(background, 1015);
             Press(background, IDOK);
           }});
  EXPECT_EQ(settings.login, "jean.dupont");
  EXPECT_EQ(settings.password, "mot de passé");
  EXPECT_EQ(settings.modemNumber, "0042");
  EXPECT_EQ(settings.aolPath, "/srv/aol");
  EXPECT_EQ((std::vector<int32_t>{settings.savePassword, settings.routeLocal, settings.forceRouteDialer,
                                  settings.hideAol, settings.hide, settings.passwordOnCommandLine}),
            (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(settings.wineProgram, "/opt/wine-8/bin/wine");
  EXPECT_EQ(settings.winePrefix, "/home/jean/préfixe aol");
  EXPECT_EQ(settings.AolString(kAolAdapterName), "AOL Adapter");
  EXPECT_EQ(settings.AolString(kAolFrameName), "AOL Frame99");
  EXPECT_EQ(settings.pingUrl, "ping.example.net");
  EXPECT_EQ(settings.doPing, 1);
  EXPECT_EQ(rig.chatAsked, (std::vector<std::pair<std::string, std::string>>{{"ancien", "ancien@example.net"}}));
  EXPECT_EQ(settings.chatNick, "neuf");
  EXPECT_EQ(settings.chatPass, "secret");
  EXPECT_EQ(settings.email, "neuf@example.net");
  EXPECT_EQ(settings.chatID, 501);
  EXPECT_EQ(settings.chatConf, 0);
  EXPECT_EQ(rig.saves, 1);
  EXPECT_EQ(rig.presenters.folderBrowser.Titles(), std::vector<std::string>{"AOL 5.0/6.0 PATH"});
}

TEST_F(OptionsTest, TheChatAccountAskedOnceTurnsTheFirstUseOffEvenWhenCancelled) {
  settings.chatNick = "ancien";
  rig.chatAnswer = std::nullopt;
  rig.Run({[](CDialog& d) {
    Press(d, 1017);
    Press(d, IDOK);
  }});
  EXPECT_EQ(settings.chatConf, 0);
  EXPECT_EQ(settings.chatNick, "ancien");
  EXPECT_EQ(settings.chatID, -1);
}

TEST_F(OptionsTest, TheFolderBrowserOpensAtTheFolderTypedAndCancellingKeepsIt) {
  settings.aolPath = "/opt/aol";
  rig.presenters.folderBrowser.Choose(std::nullopt);
  rig.Run({[](CDialog& d) {
    Press(d, 1007);
    TypeInto(d, 1006, "/srv/aol 6.0");
    Press(d, 1007);
    Press(d, IDOK);
  }});
  EXPECT_EQ(rig.presenters.folderBrowser.Starts(), (std::vector<std::string>{"/opt/aol", "/srv/aol 6.0"}));
  EXPECT_EQ(settings.aolPath, "/srv/aol 6.0");
}

TEST_F(OptionsTest, OpeningSwitchesTheHookAsTheBoxSays) {
  const struct {
    int32_t haltwick;
    int32_t takeAwayResult;
    std::vector<int32_t> calls;
    int pauses;
  } cases[] = {
      {1, 1, {0, 1}, 2},
      {1, 0, {0, 1}, 1},  // no pause before setting when taking away did nothing
      {0, 1, {0}, 1},
  };
  for (const auto& c : cases) {
    TempRegistry fresh;
    settings.haltwick = c.haltwick;
    OptionsRig rigOfCase{mib, settings, supervised.supervisor, discovery};
    rigOfCase.hook.AnswerTakeAway(c.takeAwayResult);
    rigOfCase.Run({[](CDialog& d) { Press(d, IDCANCEL); }});
    EXPECT_EQ(rigOfCase.hook.Calls(), c.calls) << c.haltwick << " " << c.takeAwayResult;
    EXPECT_EQ(rigOfCase.waiter.Waits(), c.pauses) << c.haltwick << " " << c.takeAwayResult;
    EXPECT_EQ(rigOfCase.waiter.LastPause(), kHookSwitchPause);
  }
}

TEST_F(OptionsTest, TickingTheHookThenAnnulerLeavesTheHookSetAndTheSettingOff) {
  settings.haltwick = 0;
  rig.Run({[](CDialog& d) {
    Press(d, 1020);
    Press(d, IDCANCEL);
  }});
  EXPECT_EQ(rig.hook.Calls(), (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(settings.haltwick, 0);
}

TEST_F(OptionsTest, PhoneModeGreysTheAdapterListWhoseIndexIsStillSaved) {
  for (const int32_t rtcAtOpening : {0, 1}) {
    TempRegistry fresh;
    settings.rtc = rtcAtOpening;
    settings.cardSelected = kEth0;
    OptionsRig rigOfCase{mib, settings, supervised.supervisor, discovery};
    rigOfCase.Run({[&](CDialog& d) {
      EXPECT_EQ(d.GetDlgItem(1004)->IsWindowEnabled(), rtcAtOpening == 0);
      Choose(d, 1004, kEth1);
      Press(d, 1003);
      EXPECT_EQ(d.GetDlgItem(1004)->IsWindowEnabled(), rtcAtOpening != 0);
      Press(d, IDOK);
    }});
    EXPECT_EQ(settings.rtc, rtcAtOpening == 0 ? 1 : 0);
    EXPECT_EQ(settings.cardSelected, kEth1);
    Settings stored;
    LoadSettings(stored);
    EXPECT_EQ(stored.cardSelected, kEth1) << rtcAtOpening;
  }
}

TEST_F(OptionsTest, AutomaticStartArmsALaunchOnlyWithoutAolAndWithoutASession) {
  const struct {
    const char* what;
    bool aolRunning;
    int32_t sessionActive;
    int32_t autoStartAtOpening;
    int32_t launchPending;
    int32_t launchDone;
  } cases[] = {
      {"neither AOL nor a session: armed", false, 0, 0, 1, 0},
      {"AOL's main window exists", true, 0, 0, 0, 1},
      {"a session is up", false, 1, 0, 0, 1},
      {"unticking never disarms", false, 0, 1, 1, 0},
  };
  for (const auto& c : cases) {
    TempRegistry fresh;
    settings.autoStart = c.autoStartAtOpening;
    state.sessionActive = c.sessionActive;
    state.launchPending = c.autoStartAtOpening;
    state.launchDone = c.autoStartAtOpening ? 0 : 1;
    OptionsRig rigOfCase{mib, settings, supervised.supervisor, discovery};
    if (c.aolRunning) rigOfCase.windows.Add(kNoWindow, "AOL Frame25", "America Online");
    rigOfCase.Run({[](CDialog& d) {
      Press(d, 1000);
      Press(d, IDOK);
    }});
    EXPECT_EQ(state.launchPending, c.launchPending) << c.what;
    EXPECT_EQ(state.launchDone, c.launchDone) << c.what;
    EXPECT_EQ(settings.autoStart, c.autoStartAtOpening ? 0 : 1) << c.what;
  }
}

TEST_F(OptionsTest, TheAdapterListNamesEachInterfaceAndChoosesTheStoredCard) {
  RegKey::Create(kSettingsKey).WriteValue("CardMACSelected", {REG_BINARY, kOtherMac});
  SessionUp();
  Publish();
  discovery.interfaces[kEth1].address.defaultGateway = Ipv4Address(10, 13, 0, 1);
  rig.Run({[](CDialog& d) {
    auto* combo = ControlWidget<QComboBox>(d, 1004);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(kEth0).toStdString(), "(00-50-BA-12-34-56) - (10.12.0.2) - eth0");
    EXPECT_EQ(combo->itemText(3).toStdString(), "(00-00-00-00-00-00) - (10.200.0.5) - AOL Adapter");
    EXPECT_EQ(combo->currentIndex(), kEth1) << "the stored card's address wins";
    Press(d, IDOK);
  }});
  EXPECT_EQ(settings.cardSelected, kEth1);
  EXPECT_TRUE(RouteChanges().empty()) << "the user kept the list's choice";
}

// A card chosen in the list, OK pressed, in one situation of the session.
struct NewCardCase {
  const char* what;
  int chosen;
  bool sessionUp;  // false: the run's session has ended
  int32_t rtc;
  // The next hop of eth1's default route when the list reads the table; 0: none.
  uint32_t eth1RouteNow;
  uint32_t eth1GatewayKept;  // what the window's records held from before the session
  std::vector<std::string> changes;
  uint32_t cableGateway;
};

TEST_F(OptionsTest, ANewCardMovesTheSessionsRoutesToItsGateway) {
  // The new card's routes in, then the old card's out; the lead on the AOL
  // adapter stays as it is.
  const std::vector<std::string> plan = {"add 192.0.2.10/32 via 10.13.0.1 dev 3 metric 1",
                                         "add 193.0.0.0/16 via 10.13.0.1 dev 3 metric 1",
                                         "add 10.13.0.0/16 via 10.13.0.1 dev 3 metric 1",
                                         "remove 192.0.2.10/32 via 10.12.0.1 dev 2 metric 1",
                                         "remove 193.0.0.0/16 via 10.12.0.1 dev 2 metric 1",
                                         "remove 10.12.0.0/16 via 10.12.0.1 dev 2 metric 1"};
  const uint32_t gw1 = Ipv4Address(10, 13, 0, 1);
  const uint32_t gw0 = Ipv4Address(10, 12, 0, 1);
  const std::vector<NewCardCase> cases = {
      {"the same entry chosen again", kEth0, true, 0, 0, 0, {}, gw0},
      {"the new card's gateway read now", kEth1, true, 0, gw1, 0, plan, gw1},
      {"the new card's gateway from before the session", kEth1, true, 0, 0, gw1, plan, gw1},
      {"no gateway known for the new card", kEth1, true, 0, 0, 0, {}, 0},
      {"the session has ended", kEth1, false, 0, gw1, 0, {}, gw1},
      {"phone-modem mode", kEth1, true, 1, gw1, 0, {}, gw1},
  };
  for (const NewCardCase& c : cases) {
    TempRegistry fresh;
    SetUp();
    settings.routeLocal = 1;
    settings.rtc = c.rtc;
    SessionUp();
    state.sessionActive = c.sessionUp ? 1 : 0;
    discovery.adapters.adapterAddress = Ipv4Address(10, 200, 0, 5);
    discovery.interfaces[kEth1].address.defaultGateway = c.eth1GatewayKept;
    if (c.eth1RouteNow) machine.defaultRoute = {{{10, 13, 0, 1}, 3}};
    Publish();
    OptionsRig rigOfCase{mib, settings, supervised.supervisor, discovery};
    FakeRouteKernel& kernel = rigOfCase.sessionRoutes.kernel;
    if (c.sessionUp && c.rtc == 0) {
      discovery.adapters.cardGateway = gw0;
      discovery.adapters.aolAdapterIndex = 3;
      RoutePlanOptions options;
      options.routeLocal = 1;
      ASSERT_TRUE(rigOfCase.sessionRoutes.routes.ApplySessionUpPlan(SessionRouteInputsOf(discovery, kEth0, options)));
      kernel.TakeRequests();
    }
    rigOfCase.Run({[&](CDialog& d) {
      Choose(d, 1004, c.chosen);
      Press(d, IDOK);
    }});
    EXPECT_EQ(kernel.TakeRequests(), c.changes) << c.what;
    EXPECT_EQ(settings.cardSelected, c.chosen) << c.what;
    EXPECT_EQ(rigOfCase.saves, 1) << c.what;
    if (c.chosen != kEth0) {
      EXPECT_EQ(discovery.adapters.cardGateway, c.cableGateway) << c.what;
      EXPECT_EQ(discovery.interfaces[kEth1].address.defaultGateway, c.cableGateway)
          << c.what << ": the session's tear-down finds the new card's gateway";
    }
  }
}

}  // namespace
