// The real program's icon on the notification areas users have: trayer (an
// XEmbed tray) under Openbox, and under Xfwm4 with a session bus, Xfce's
// Status Tray (XEmbed and StatusNotifierItem both; Qt takes the latter) and
// a StatusNotifierItem host alone. Driven with the pointer and the keys;
// the UI thread's stall probe runs all along.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <memory>
#include <thread>

#include "tests/app/PanelDesktop.h"
#include "tests/app/ProgramOnDesktop.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

// Longer than any desktop's double-click time.
constexpr auto kPastDoubleClick = 1500ms;
// The window is up well within this; the icon is driven later.
constexpr auto kStartUp = 2000ms;

struct TrayHost {
  const char* name;
  const char* panelPlugin;  // nullptr: trayer under Openbox
  // The buttons the host gives its gestures: the item's activation, its menu.
  int activateButton;
  int menuButton;
};

// xfce4-sntray-plugin opens an item's menu on the left click, keeps the
// right one for the panel's own menu, and activates on the middle click.
const TrayHost kTrayHosts[] = {
    {"trayer", nullptr, 1, 3},
    {"xfce_status_tray", "systray", 1, 3},
    {"xfce_sntray", "sntray", 2, 1},
};

void PrintTo(const TrayHost& host, std::ostream* out) { *out << host.name; }

XServerOptions DesktopFor(const TrayHost& host) {
  XServerOptions options;
  options.screen = "1024x768x24";
  options.ownServer = true;
  options.windowManager = host.panelPlugin ? "" : "openbox";
  options.trayHost = host.panelPlugin == nullptr;
  return options;
}

class ProgramTrayHostTest : public ProgramOnDesktop, public testing::WithParamInterface<TrayHost> {
 protected:
  ProgramTrayHostTest() : ProgramOnDesktop(DesktopFor(GetParam())) {}

  void SetUp() override {
    ProgramOnDesktop::SetUp();
    if (HasFatalFailure() || !GetParam().panelPlugin) return;
    panel_ = std::make_unique<PanelDesktop>(GetParam().panelPlugin);
    std::string why;
    ASSERT_TRUE(panel_->Start(registry_.folder() + "/panel", &why)) << why;
  }

  void TearDown() override {
    ProgramOnDesktop::TearDown();
    panel_.reset();
  }

  // Where the icon is on the screen: its own window in trayer, drawn by the
  // panel elsewhere.
  std::optional<ScreenBox> Icon() {
    if (panel_) return panel_->IconBox();
    const WindowHandle icon = TrayIconWindow();
    if (icon == kNoWindow || !windows_->IsVisible(icon)) return std::nullopt;
    return reader_->Box(icon);
  }

  void ClickIcon(int button = 1, int count = 1) {
    const std::optional<ScreenBox> icon = Icon();
    ASSERT_TRUE(icon) << "no icon";
    ASSERT_TRUE(ClickAt(icon->x + icon->width / 2, icon->y + icon->height / 2, button, count));
  }

  bool TrayMenuShown() { return panel_ ? panel_->PanelMenuShown() : MenuShown(); }

  // The menu on a right press, then keys in it.
  void ChooseInMenu(const std::vector<std::string>& keys) {
    bool shown = false;
    // A menu opened while the window manager moves the focus closes at
    // once, as any pop-up does: then the press is made again.
    for (int press = 0; press < 2 && !shown; ++press) {
      ClickIcon(GetParam().menuButton);
      shown = WaitFor([&] { return TrayMenuShown(); }, 3s);
    }
    ASSERT_TRUE(shown) << "no menu on the right press";
    std::this_thread::sleep_for(200ms);  // a menu takes keys once it has grabbed the keyboard
    ASSERT_TRUE(PressKeys(keys));
    ASSERT_TRUE(WaitFor([&] { return !TrayMenuShown(); })) << "the menu stayed open";
  }

  bool AolShown() { return windows_->IsVisible(AolFrame()); }

  std::unique_ptr<PanelDesktop> panel_;
};

TEST_P(ProgramTrayHostTest, IconClicksMenuAndMinimisingWorkWithoutStallingTheWindow) {
  programOptions_.environment = {"ORVANDILE_STALL_PROBE=1"};
  programOptions_.pipeDescriptor = 2;
  StartProgram(AolsimSettings());
  ASSERT_TRUE(WaitFor([&] { return AolShown(); }, 15s)) << "aolsim was not started";
  ASSERT_TRUE(WaitFor([&] { return Icon().has_value(); }, 15s))
      << "no icon in the notification area" << (panel_ ? panel_->RegisteredItems() : "");
  ASSERT_TRUE(aolsimLog_.WaitForLine("welcome Bienvenue, jean")) << "signed on with the typed password";

  // A single click toggles AOL once the double-click time has passed.
  const int activate = GetParam().activateButton;
  ClickIcon(activate);
  EXPECT_TRUE(AolShown()) << "a press alone toggles nothing yet";
  EXPECT_TRUE(WaitFor([&] { return !AolShown(); })) << "a single click hides AOL";

  // A double click shows the window and toggles nothing.
  ClickControl(1011);  // OK hides the main window
  ASSERT_TRUE(WaitFor([&] { return !windows_->IsVisible(MainWindow()); }));
  ClickIcon(activate, 2);
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(MainWindow()); })) << "a double click shows the window";
  std::this_thread::sleep_for(kPastDoubleClick);
  EXPECT_FALSE(AolShown()) << "and toggles nothing";

  // The program's own menu, and its items act.
  ChooseInMenu({"o"});  // "A propos de &Orvandile"
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(ProgramWindow("Orvandile - A propos")); }))
      << "the menu's about item";
  PressKeys({"Return"});
  ASSERT_TRUE(WaitFor([&] { return ProgramWindow("Orvandile - A propos") == kNoWindow; }));
  ChooseInMenu({"Down", "Down", "Return"});  // now plain "Affiche AOL", the second item
  EXPECT_TRUE(WaitFor([&] { return AolShown(); })) << "the menu's AOL item";

  // Minimised, the window leaves the screen and the task bar; the icon
  // brings it back.
  const WindowHandle main = MainWindow();
  ASSERT_TRUE(WaitFor([&] { return reader_->Managed(main); }));
  ASSERT_TRUE(RunProgram({"xdotool", "windowminimize", std::to_string(main)}));
  EXPECT_TRUE(WaitFor([&] { return !windows_->IsVisible(main) && !reader_->Managed(main); }));
  ASSERT_TRUE(Icon().has_value()) << "the icon stays";
  ClickIcon(activate, 2);
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(main) && reader_->Managed(main); }))
      << "back from the icon";
  ChooseInMenu({"d"});  // "&Dialogue de Orvandile", the window already there
  std::this_thread::sleep_for(kPastDoubleClick);
  EXPECT_TRUE(windows_->IsVisible(main));

  kill(program_.pid(), SIGTERM);
  const std::optional<std::string> said = program_.ReadUntil("longest UI stall", 20s);
  ASSERT_TRUE(said) << "the program did not end";
  const std::optional<std::string> rest = program_.ReadUntil(" ms\n", 5s);
  ASSERT_TRUE(rest);
  const long longest = std::stol(*rest);
  std::printf("%s: longest UI stall %ld ms\n", GetParam().name, longest);
  RecordProperty("longest_stall_ms", std::to_string(longest));
  // Each new longest stall over 100 ms is said with its time. The window's
  // own making, in the first moments, is the start-up's (the idle benchmark
  // measures it); from the icon's first use on, none may pass 100 ms.
  const std::regex stall("UI stall of ([0-9]+) ms, ([0-9]+) ms after the start");
  long startUp = 0;
  for (std::sregex_iterator it(said->begin(), said->end(), stall), end; it != end; ++it) {
    const long ms = std::stol((*it)[1]);
    const long at = std::stol((*it)[2]);
    if (at < kStartUp.count()) {
      startUp = std::max(startUp, ms);
    } else {
      ADD_FAILURE() << "a stall of " << ms << " ms, " << at << " ms after the start";
    }
  }
  if (longest > 100) {
    EXPECT_EQ(longest, startUp) << *said;
  }
}

// Started with the session before its panel, as an autostart entry may be:
// the icon goes to the notification area that comes later, whichever kind.
class ProgramBeforeItsPanelTest : public ProgramOnDesktop {
 protected:
  ProgramBeforeItsPanelTest() : ProgramOnDesktop(DesktopFor(kTrayHosts[2])) {}
};

TEST_F(ProgramBeforeItsPanelTest, TheIconGoesToTheStatusNotifierItemHostThatComesLater) {
  PanelDesktop panel(kTrayHosts[2].panelPlugin);
  std::string why;
  ASSERT_TRUE(panel.StartBus(registry_.folder() + "/panel", &why)) << why;
  StartProgram(Settings());
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(MainWindow()); }, 15s)) << "the program did not start";
  ASSERT_TRUE(panel.StartPanel(registry_.folder() + "/panel", &why)) << why;
  EXPECT_TRUE(WaitFor([&] { return panel.RegisteredItems().find("StatusNotifierItem") != std::string::npos; }, 15s))
      << "the program's item never reached the watcher";
  EXPECT_TRUE(WaitFor([&] { return panel.IconBox().has_value(); }, 15s)) << "no icon on the panel";
  // The icon is the program's: its menu is the panel's, opened on the left click.
  const std::optional<ScreenBox> icon = panel.IconBox();
  ASSERT_TRUE(icon);
  ASSERT_TRUE(ClickAt(icon->x + icon->width / 2, icon->y + icon->height / 2, kTrayHosts[2].menuButton, 1));
  EXPECT_TRUE(WaitFor([&] { return panel.PanelMenuShown(); }, 5s)) << "the item has no menu";
}

TEST_F(ProgramBeforeItsPanelTest, TheIconDocksInAnXEmbedTrayThatComesLater) {
  PanelDesktop session(kTrayHosts[2].panelPlugin);  // its bus alone
  std::string why;
  ASSERT_TRUE(session.StartBus(registry_.folder() + "/panel", &why)) << why;
  StartProgram(Settings());
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(MainWindow()); }, 15s)) << "the program did not start";
  ChildOptions quiet;
  quiet.quiet = true;
  ChildProgram trayer;
  ASSERT_TRUE(trayer.Start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request"}, quiet, &why))
      << why;
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(TrayIconWindow()); }, 15s)) << "no icon in trayer";
}

INSTANTIATE_TEST_SUITE_P(Hosts, ProgramTrayHostTest, testing::ValuesIn(kTrayHosts),
                         [](const testing::TestParamInfo<TrayHost>& param) { return param.param.name; });

}  // namespace
