// The main window in the test's process, offscreen, on the test's services:
// its start, its commands and its ways out. Each modal run takes the script
// the test gives, without a window loop.

#include "app/MainDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sqlite3.h>

#include "app/AboutDlg.h"
#include "app/MonitorApp.h"
#include "netinfo/Ipv4.h"
#include "netinfo/testing/RouteChanges.h"
#include "platform/registry/RegKey.h"
#include "quota/QuotaDialog.h"
#include "quota/QuotaWindowTexts.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "session/testing/SupervisorTestAccess.h"
#include "settings/SettingsStore.h"
#include "settings/StoreFaultText.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/platform/shell/RecordingOpener.h"
#include "tests/platform/ui/DriveControls.h"
#include "tests/session/ScriptedMachine.h"
#include "tests/session/TestMainDeps.h"

namespace {

using Script = std::function<void(CMainDlg&)>;

// Gives each test its own store, opener and services. A test first puts settings in the store or a
// machine in services, then Run opens the window on them, and what it left is checked in the
// store, the boxes and the recorded calls. The registry is declared first, so it stands before the
// services are made and goes after them.
class MainDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallProgramResources();
    services.mib.state.answerAnyGet = true;
  }

  // Opens the main window, runs the script in it, and returns what the run
  // ended with (IDCANCEL when the script left it open). The dialogs the
  // script opens take the scripts given after it, in turn.
  INT_PTR Run(const Script& script, const std::vector<ScriptedModalPresenter::Script>& thenDialogs = {}) {
    // The main window's script goes in first, because the scripts are taken in the order the
    // dialogs open; the cast to CMainDlg rests on that. When Run returns the window is destroyed,
    // so the store then holds whatever its end wrote.
    services.presenters.modal.Then([script](CDialog& dialog) { script(static_cast<CMainDlg&>(dialog)); });
    for (const auto& next : thenDialogs) services.presenters.modal.Then(next);
    CMainDlg dialog(services.deps);
    return dialog.DoModal();
  }

  // Sends the command straight to the dialog, without the control, so tray menu ids such as
  // kTrayQuit and IDCANCEL can be given too.
  static void Click(CDialog& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(id), BN_CLICKED), 0);
  }

  // Reads the store, not the window, so it tells what has really been saved. A missing value reads
  // as an empty text.
  static std::string StoredText(const char* name) {
    return RegKey::Open(kSettingsKey).ReadText(name, 512).value_or("");
  }
  // A missing value reads as 0xFFFFFFFF, which keeps it apart from a saved 0.
  static uint32_t StoredNumber(const char* name) {
    return RegKey::Open(kSettingsKey).ReadNumber(name).value_or(0xFFFFFFFF);
  }
  static void StoreNumber(const char* name, uint32_t value) { RegKey::Create(kSettingsKey).WriteNumber(name, value); }

  std::vector<std::string> Boxes() { return services.presenters.messageBoxes.Texts(); }

  TempRegistry registry;
  RecordingOpener opener;
  TestMainDeps services;
};

TEST_F(MainDlgTest, OpensWithTheStartStateOfEachPart) {
  Settings stored;
  stored.allwaysOnTop = 1;
  SaveSettings(stored, nullptr);
  Run([](CMainDlg& dialog) {
    EXPECT_EQ(dialog.GetDlgItemText(1005), "Cache AOL") << "no AOL running";
    EXPECT_FALSE(dialog.GetDlgItem(1021)->IsWindowEnabled());
    EXPECT_EQ(dialog.IsDlgButtonChecked(1050), BST_CHECKED);
    EXPECT_TRUE(dialog.GetDlgItem(1011)->GetSafeWidget()->window()->windowFlags() & Qt::WindowStaysOnTopHint);
    // Twelve zeros stand where the card's hardware address goes; with eth0 chosen, a later test
    // finds 0050BA123456 there.
    EXPECT_EQ(dialog.UserAgentText(), "AuthClient KOVRA(Jul 29 2001) 000000000000 0");
    const CTrayIcon* tray = dialog.TrayIcon();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->ItemText(kTrayQuotas), kQuotasSearchingText);
    EXPECT_FALSE(tray->ItemEnabled(kTrayQuotas));
    EXPECT_EQ(tray->ItemText(kTrayShowDialog), "&Dialogue de Orvandile");
  });
}

TEST_F(MainDlgTest, AolHiddenAtStartMakesTheButtonOfferToShowIt) {
  // 777 is the process the window belongs to, the one the kill tests look for in
  // services.processes.killed.
  const WindowHandle aol = services.windows.Add(kNoWindow, "AOL Frame25", "America Online", 777);
  services.windows.Hide(aol);
  Run([](CMainDlg& dialog) { EXPECT_EQ(dialog.GetDlgItemText(1005), "Affiche AOL"); });
}

TEST_F(MainDlgTest, EveryWayOutSavesTheSettings) {
  const struct {
    const char* what;
    Script end;
  } ways[] = {
      {"Quitter", [](CMainDlg& d) { Click(d, 1010); }},
      {"the tray menu's Quitter", [](CMainDlg& d) { Click(d, kTrayQuit); }},
      {"closing the window", [](CMainDlg& d) { d.SendMessage(WM_CLOSE, 0, 0); }},
      {"Escape", [](CMainDlg& d) { Click(d, IDCANCEL); }},
      {"the end of the user's session", [](CMainDlg& d) { d.EndUserSession(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    // The window reads 7 at its start, the store is then changed to 99, and only a save on the way
    // out brings 7 back. A way out that forgot to save would leave 99.
    StoreNumber("PingTime", 7);
    Run([&way](CMainDlg& dialog) {
      StoreNumber("PingTime", 99);  // changed behind the program's back
      way.end(dialog);
      EXPECT_TRUE(dialog.IsEnded());
    });
    EXPECT_EQ(StoredNumber("PingTime"), 7u) << "the window's own value, written as it went";
  }
  EXPECT_TRUE(Boxes().empty()) << "no question without a connected AOL";
}

TEST_F(MainDlgTest, QuitWhileConnectedAsksAndOnlyYesEnds) {
  // One answer for each quit: No goes to the first box, Yes to the second.
  services.presenters.messageBoxes.Answer(IDNO);
  services.presenters.messageBoxes.Answer(IDYES);
  Run([](CMainDlg& dialog) {
    // This flag makes the window count as connected; without it, quitting asks nothing, as the
    // test of the ways out shows.
    SupervisorTestAccess::StateOf(dialog.Session().Supervisor()).connectedCaptionSeen = 1;
    Click(dialog, 1010);
    EXPECT_FALSE(dialog.IsEnded()) << "No keeps the program running";
    Click(dialog, 1010);
    EXPECT_TRUE(dialog.IsEnded());
  });
  const std::vector<ShownBox> shown = services.presenters.messageBoxes.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, kQuitQuestionCaption);
  EXPECT_EQ(shown[0].text, kQuitQuestionText);
  EXPECT_EQ(shown[0].style, MB_YESNO | MB_ICONWARNING);
}

// The loopback and the cable card, whose default route goes through the
// cable network's router.
ScriptedMachine CableMachine() {
  ScriptedMachine machine;
  // The length 6 is needed because the address begins with a zero byte, at which a plain C string
  // would end.
  machine.interfaces = {{1, "lo", "", Octets{127, 0, 0, 1}},
                        {2, "eth0", std::string("\x00\x50\xBA\x12\x34\x56", 6), Octets{10, 12, 0, 2}}};
  machine.defaultRoute = {{Octets{192, 168, 1, 254}, 2}};
  return machine;
}

TEST_F(MainDlgTest, StartTakesTheStoredCardIntoTheUserAgentAndLearnsItsGateway) {
  services.mib.state.objects = CableMachine().Cells();
  Settings stored;
  // Counts cards, not interface numbers: 1 is eth0 here, although eth0 is interface 2 and 1 is the
  // loopback.
  stored.cardSelected = 1;
  SaveSettings(stored, nullptr);
  Run([](CMainDlg& dialog) {
    EXPECT_EQ(dialog.UserAgentText(), "AuthClient KOVRA(Jul 29 2001) 0050BA123456 0");
    EXPECT_EQ(dialog.CurrentSettings().cardSelected, 1);
    EXPECT_EQ(dialog.Discovery().adapters.cardGateway, Ipv4Address(192, 168, 1, 254));
  });
  EXPECT_EQ(RegKey::Open(kSettingsKey).ReadText(kCableGatewayValue, 16), "192.168.1.254");
  EXPECT_EQ(RegKey::Open(kSettingsKey).ReadValue("CardMACSelected")->bytes,
            std::string("\x00\x50\xBA\x12\x34\x56", 6));
}

TEST_F(MainDlgTest, KillAolEndsAolGivesTheRouteToTheLearntGatewayAndSparesTheQuestion) {
  services.mib.state.objects = CableMachine().Cells();
  services.windows.Add(kNoWindow, "AOL Frame25", "America Online", 777);
  Run([this](CMainDlg& dialog) {
    // Throws away what the start asked of the routes, so the list below holds only what the kill
    // asked.
    services.routes.TakeRequests();
    // Would make quitting ask; the kill has to undo that, as no answer is queued and no box may
    // show.
    SupervisorTestAccess::StateOf(dialog.Session().Supervisor()).connectedCaptionSeen = 1;
    Click(dialog, 1032);
    EXPECT_EQ(services.processes.killed, std::vector<int>{777});
    EXPECT_EQ(services.routes.TakeRequests(), std::vector<std::string>{"add 0.0.0.0/0 via 192.168.1.254 metric 1"});
    Click(dialog, 1010);
    EXPECT_TRUE(dialog.IsEnded());
  });
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MainDlgTest, ResetPutsTheSupervisorBackToWatching) {
  Run([](CMainDlg& dialog) {
    auto& state = SupervisorTestAccess::StateOf(dialog.Session().Supervisor());
    // Each field is set away from its watching value first, so that the checks fail if the reset
    // leaves one alone.
    state.sessionActive = 1;
    state.launchPending = 1;
    state.confirmCountdown = 0;
    Click(dialog, 1022);
    EXPECT_EQ(state.sessionActive, 0);
    EXPECT_EQ(state.launchPending, 0);
    EXPECT_EQ(state.confirmCountdown, kConfirmTicks);
  });
}

TEST_F(MainDlgTest, AddressesGoToTheBrowserAndTheMailProgram) {
  Run([](CMainDlg& dialog) {
    Click(dialog, 1054);  // Site KOVRA
    Click(dialog, 1055);  // the banner, before any refresh: the support address
    Click(dialog, 1057);  // Aide: the page shipped beside the program
  });
  ASSERT_TRUE(opener.WaitForCalls(3));
  // Each opener is a process of its own: they may record in any order.
  std::vector<std::string> opened;
  for (const auto& call : opener.Calls()) {
    ASSERT_EQ(call.size(), 1u);
    // The help page is opened by its full path, of which only the name is checked, so a text
    // starting with a slash is cut to its last part: /a/b/noticedoc.htm becomes noticedoc.htm. The
    // two addresses stay whole.
    opened.push_back(call[0].rfind('/', 0) == 0 ? call[0].substr(call[0].rfind('/') + 1) : call[0]);
  }
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.kovra.com/index.php?orvandile=1",
                                              "mailto:support@kovra.com", "noticedoc.htm"}));
}

TEST_F(MainDlgTest, AboutBoxShowsTheBuildFromTheButtonTheTrayAndTheWindowMenu) {
  std::vector<std::string> buildTexts;
  const auto readBuild = [&buildTexts](CDialog& about) { buildTexts.push_back(about.GetDlgItemText(1031)); };
  Run([](CMainDlg& dialog) {
    // Three ways to the same box: the button and the tray item as commands, the window menu as a
    // system command. Each opening uses up one of the three readBuild scripts.
    Click(dialog, 1053);
    Click(dialog, kTrayAbout);
    dialog.SendMessage(WM_SYSCOMMAND, kAboutSysCommand, 0);
  }, {readBuild, readBuild, readBuild});
  EXPECT_EQ(services.presenters.modal.TemplatesRun(), (std::vector<int>{IDD_MAIN, IDD_ABOUT, IDD_ABOUT, IDD_ABOUT}));
  EXPECT_EQ(buildTexts, std::vector<std::string>(3, "Build : Jul 29 2001 - 23:41:17"));
}

TEST_F(MainDlgTest, WindowMenuEndsWithTheAboutItemAndHasNoClose) {
  Run([](CMainDlg& dialog) {
    CMenu* menu = dialog.GetSystemMenu(false);
    ASSERT_NE(menu, nullptr);
    const std::vector<MenuItem>& items = menu->Items();
    ASSERT_GE(items.size(), 2u);
    EXPECT_TRUE(items[items.size() - 2].separator);
    EXPECT_EQ(items.back().id, kAboutSysCommand);
    EXPECT_EQ(items.back().text, "&A propos de ORVANDILE...");
    // Only the menu item is missing: WM_CLOSE itself still ends the window, as the test of the
    // ways out shows.
    for (const MenuItem& item : items) EXPECT_NE(item.id, SC_CLOSE);
    EXPECT_FALSE(dialog.CanClose());
  });
}

TEST_F(MainDlgTest, WithoutANotificationAreaMinimisingKeepsTheWindowReachable) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "offscreen, no notification area";
  Run([](CMainDlg& dialog) {
    QWidget* window = dialog.GetSafeWidget();
    // Shown by hand, because the run has no window loop; a window never shown could not pass the
    // visible check.
    window->show();
    dialog.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->isVisible()) << "iconified in the task bar, not hidden";
  });
}

TEST_F(MainDlgTest, ChatWindowWaitsHiddenAndChatKovraAsksForTheAccountFirst) {
  Run([](CMainDlg& dialog) {
    const auto chatWindows = [] {
      int hidden = 0;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        // Counts chat windows that are not visible, so 1 both before and after means that none was
        // shown and no second one made.
        if (top->windowTitle() == kChatCaption && !top->isVisible()) ++hidden;
      }
      return hidden;
    };
    EXPECT_EQ(chatWindows(), 1) << "made hidden at the window's start";
    Click(dialog, 1056);  // ChatConf is 1 on a first run: the account dialog, cancelled
    EXPECT_EQ(chatWindows(), 1) << "no account: no join";
  });
  EXPECT_EQ(services.presenters.modal.TemplatesRun(), (std::vector<int>{IDD_MAIN, IDD_CHAT_ACCOUNT}));
}

TEST_F(MainDlgTest, AlwaysOnTopFollowsTheBoxAndIsSavedAtOnce) {
  Run([](CMainDlg& dialog) {
    QWidget* window = dialog.GetSafeWidget();
    Click(dialog, 1050);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Read while the window is still open, so the value cannot come from the save at the end.
    EXPECT_EQ(StoredNumber("AllwaysOnTop"), 1u);
    Click(dialog, 1050);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(StoredNumber("AllwaysOnTop"), 0u);
  });
}

TEST_F(MainDlgTest, OptionsTakeTheDialogsValuesBackAndSaveThemOnlyWithOk) {
  const struct {
    int button;
    const char* login;
  } endings[] = {{IDOK, "jean.dupont"}, {IDCANCEL, ""}};
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.button);
    // A store for each pass, so the login saved with OK is not there when the Cancel pass starts.
    TempRegistry fresh;
    Run([&ending](CMainDlg& dialog) {
          Click(dialog, 1039);
          EXPECT_EQ(dialog.CurrentSettings().login, ending.login);
          EXPECT_EQ(StoredText("Login"), ending.login) << "saved at once, not only as the window goes";
        },
        {[&ending](CDialog& options) {
          TypeInto(options, 1012, "jean.dupont");
          Press(options, ending.button);
        }});
  }
}

TEST_F(MainDlgTest, ACardChosenInTheOptionsIsTheOneKillAolRepairsThrough) {
  ScriptedMachine machine = CableMachine();
  machine.interfaces.push_back({3, "eth1", std::string("\x00\x0C\x29\xAA\xBB\xCC", 6), Octets{10, 13, 0, 2}});
  services.mib.state.objects = machine.Cells();
  Settings stored;
  stored.cardSelected = 1;
  SaveSettings(stored, nullptr);
  services.windows.Add(kNoWindow, "AOL Frame25", "America Online", 777);
  Run([&](CMainDlg& dialog) {
        // The second card now holds the default route; the options list reads it.
        machine.defaultRoute = {{Octets{10, 13, 0, 1}, 3}};
        // Cells() has to be called again: the agent's data was built from the machine as it was,
        // and changing machine alone does not reach it.
        services.mib.state.objects = machine.Cells();
        Click(dialog, 1039);
        services.routes.TakeRequests();
        Click(dialog, 1032);
      },
      {[](CDialog& options) {
        Choose(options, 1004, 2);
        Press(options, IDOK);
      }});
  EXPECT_EQ(services.routes.TakeRequests(), std::vector<std::string>{"add 0.0.0.0/0 via 10.13.0.1 metric 1"});
  EXPECT_EQ(StoredText(kCableGatewayValue), "10.13.0.1");
}

TEST_F(MainDlgTest, QuotasWithoutALoginSayItOnceAndWithOneOpenTheWindowWhoseResetStartsAgain) {
  Run([this](CMainDlg& dialog) {
    auto& state = SupervisorTestAccess::StateOf(dialog.Session().Supervisor());
    // Ready as a complete fetch leaves them: timer 5's tick enables the command.
    state.sessionSeen = 1;
    services.deps.quotaFlags.quotasReady = 1;
    dialog.SendMessage(WM_TIMER, kQuotaTimer, 0);
    state.sessionSeen = 0;  // no fresh fetch from the timer's later ticks
    ASSERT_TRUE(dialog.GetDlgItem(1021)->IsWindowEnabled());
    EXPECT_EQ(dialog.TrayIcon()->ItemText(kTrayQuotas), kQuotasReadyText);

    // Without a login neither the button nor the tray item opens the window, and the second try
    // adds no box.
    Press(dialog, 1021);
    Click(dialog, kTrayQuotas);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kQuotaLoginMissingText});

    dialog.Session().CurrentSettings().login = "jean";
    Press(dialog, 1021);  // the window's reset posts 1125 here as it closes
    // Delivers the message posted by the reset; the checks below depend on it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.GetDlgItem(1021)->IsWindowEnabled());
    EXPECT_EQ(dialog.TrayIcon()->ItemText(kTrayQuotas), kQuotasSearchingText);
    EXPECT_FALSE(dialog.TrayIcon()->ItemEnabled(kTrayQuotas));
    EXPECT_FALSE(services.deps.quotaFlags.QuotasReady()) << "the next tick fetches again";
  }, {[](CDialog& quotas) { Press(quotas, IDC_QUOTA_RESET); }});
  EXPECT_EQ(services.presenters.modal.TemplatesRun(), (std::vector<int>{IDD_MAIN, IDD_QUOTAS}));
}

TEST_F(MainDlgTest, TheQuotaWindowOpensOnTheMonthOfTheBundlesCalendar) {
  std::vector<UINT> monthsShown;
  const ScriptedModalPresenter::Script quotaWindow = [&monthsShown](CDialog& quotas) {
    monthsShown.push_back(quotas.GetDlgItemInt(IDC_QUOTA_MONTH, nullptr, false));
    Press(quotas, IDOK);
  };
  Run([this](CMainDlg& dialog) {
    dialog.Session().CurrentSettings().login = "jean";
    Click(dialog, IDC_QUOTAS);
    // Changed between two openings from one main window, so the 11 shows that the month is read at
    // each opening and not kept from the start.
    services.calendar.Set(LocalDate{3, 11, 2001});
    Click(dialog, IDC_QUOTAS);
  }, {quotaWindow, quotaWindow});
  EXPECT_EQ(monthsShown, (std::vector<UINT>{7, 11}));
}

TEST_F(MainDlgTest, HelpPageMissingIsSaidOnceInsteadOfOpeningNothing) {
  // Replaced before Run, and an empty path stands for a page not found.
  services.deps.findDataFile = [](const std::string&) { return std::string(); };
  Run([](CMainDlg& dialog) {
    Click(dialog, 1057);
    Click(dialog, 1057);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{kHelpMissingText});
  EXPECT_TRUE(opener.Calls().empty());
}

TEST_F(MainDlgTest, AStoreItCannotReadIsSaidOnceAndNeverWrittenOver) {
  std::filesystem::create_directories(std::filesystem::path(registry.path()).parent_path());
  const std::string notes = "pas une base de réglages\n";
  // The stream is a temporary, closed at the end of this line, so the text is in the file before
  // the window opens it.
  std::ofstream(registry.path()) << notes;
  Run([](CMainDlg& dialog) {
    EXPECT_EQ(dialog.CurrentSettings().aolPath, "C:\\AOL 5.0") << "the defaults";
    // Lets posted messages run here and again after the save, so a second box would show up in the
    // list.
    QCoreApplication::processEvents();
    Click(dialog, 1050);  // saves
    QCoreApplication::processEvents();
    Click(dialog, 1010);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{StoreLoadFaultText(StoreFault::kDamaged, registry.path())});
  std::ifstream in(registry.path());
  // The file must be byte for byte what it was, after a start, a save and an end.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notes);
}

TEST_F(MainDlgTest, AStoreThatRefusesASaveIsSaidOnceAndTheWindowGoesOn) {
  StoreNumber("PingTime", 7);
  RegistrySetLockWait(100);
  sqlite3* other = nullptr;  // another program writing in the store
  ASSERT_EQ(sqlite3_open(registry.path().c_str(), &other), SQLITE_OK);
  // Holds the write lock through the whole run. The window's read must still pass, which SQLite
  // allows beside a writer when the store is in WAL mode.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Run([](CMainDlg& dialog) {
    EXPECT_EQ(dialog.CurrentSettings().pingTime, 7) << "read while the other program writes";
    for (int i = 0; i < 2; ++i) {
      Click(dialog, 1050);
      QCoreApplication::processEvents();
    }
    EXPECT_FALSE(dialog.IsEnded());
  });
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Boxes(), std::vector<std::string>{StoreSaveFaultText(StoreFault::kLocked, registry.path())});
  EXPECT_EQ(StoredNumber("PingTime"), 7u);
}

}  // namespace

namespace {

// The application object on the test's services, with an agent that cannot
// be opened: the window opens all the same.
TEST(MonitorAppTest, RunsTheWindowWithoutAnAgentAndTheSessionsEndKillsAolAndSaves) {
  InstallProgramResources();
  TempRegistry registry;
  TestMainDeps services;
  MibAgent agent;
  // Built by hand rather than taken from services.deps, so that the window gets this agent.
  MainDeps deps(services.windows, services.processes, services.clock, services.waiter, agent, services.routes,
                services.routes, services.presenters.Get());
  services.windows.Add(kNoWindow, "AOL Frame25", "America Online", 777);
  RegKey::Create(kSettingsKey).WriteNumber("PingTime", 7);
  bool stopped = false;
  services.presenters.modal.Then([](CDialog& window) {
    EXPECT_EQ(window.GetDlgItemText(1005), "Cache AOL");
    // The same trick as with the ways out: 7 can only come back through a save.
    RegKey::Create(kSettingsKey).WriteNumber("PingTime", 99);
    // What Qt does when the session manager says the session dies.
    QEvent quit(QEvent::Quit);
    // sendEvent calls the handlers directly, so the end of the session has been dealt with before
    // the script returns.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
  });
  // No agent library can be loaded from this path, and InitInstance still has to run the window
  // and return 0.
  CMonitorApp app(deps, agent, "/nonexistent/orvandile-mib.so", [&stopped] { stopped = true; });
  EXPECT_EQ(app.InitInstance(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(services.processes.killed, std::vector<int>{777});
  EXPECT_TRUE(stopped) << "the workers' pauses were cut short";
  EXPECT_EQ(RegKey::Open(kSettingsKey).ReadNumber("PingTime"), 7u) << "saved as the window went";
}

}  // namespace
