// The real program in a Wayland session: weston's headless compositor with
// Xwayland, WAYLAND_DISPLAY and XDG_SESSION_TYPE set as a GNOME session sets
// them, QT_QPA_PLATFORM unset. The program takes Qt's xcb platform on
// Xwayland, aolsim is an X client there too, and what the compositor shows
// is taken with its own screenshot tool. The tray icon on xfce4-panel's
// StatusNotifierItem host, the panel an X client of Xwayland as well. The
// quota window's chart, the session in the testbed world.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "platform/windows/X11WindowSystem.h"
#include "quota/CounterKeys.h"
#include "quota/LocalCalendar.h"
#include "quota/QuotaChartLayout.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"
#include "quota/QuotaWindowTexts.h"
#include "resources/ResourceIds.h"
#include "resources/templates/Templates.h"
#include "settings/SettingsStore.h"
#include "tests/app/PanelDesktop.h"
#include "tests/app/ProgramOnDesktop.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/RegistryValues.h"
#include "tests/support/Command.h"
#include "tests/support/WaitFor.h"
#include "tests/testbed/aolsim/AolsimHarness.h"
#include "tests/testbed/support/World.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramWaylandTest : public testing::Test {
 protected:
  void SetUp() override {
    runtime_ = registry_.folder() + "/runtime";
    std::filesystem::create_directories(runtime_);
    chmod(runtime_.c_str(), 0700);
    const std::string log = registry_.folder() + "/weston.log";
    ChildOptions options;
    options.quiet = true;
    options.environment = {"XDG_RUNTIME_DIR=" + runtime_};
    std::string why;
    // Pixman draws the headless output, so that a screenshot has pixels;
    // --debug lets weston-screenshooter take one.
    ASSERT_TRUE(weston_.Start({"weston", "--backend=headless-backend.so", "--use-pixman", "--xwayland", "--debug",
                               "--socket=wayland-orv", "--idle-time=0", "--width=1024", "--height=768",
                               "--log=" + log},
                              options, &why))
        << why;
    std::smatch found;
    const std::regex listening("xserver listening on display (:[0-9]+)");
    std::string text;
    ASSERT_TRUE(WaitFor([&] { return std::regex_search(text = ReadFile(log), found, listening); }, 20s))
        << "no Xwayland: " << text;
    display_ = found[1];
    saved_ = {{"DISPLAY", getenv("DISPLAY")}, {"QT_QPA_PLATFORM", getenv("QT_QPA_PLATFORM")}};
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "wayland-orv", 1);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    unsetenv("QT_QPA_PLATFORM");
    setenv("AOLSIM_LOG", aolsimLog_.Path().c_str(), 1);
    setenv("ORVANDILE_CLOCK_RECORD", (registry_.folder() + "/clock-sets").c_str(), 1);
  }

  void TearDown() override {
    program_.Stop();
    if (windows_) {
      const WindowHandle aol = windows_->FindWindow(std::string("AOL Frame25"), std::nullopt);
      const int pid = aol != kNoWindow ? windows_->OwnerProcessId(aol) : -1;
      if (pid > 1) kill(pid, SIGKILL);
    }
    windows_.reset();
    weston_.Stop();
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE", "AOLSIM_LOG",
                             "ORVANDILE_CLOCK_RECORD"}) {
      unsetenv(name);
    }
    if (saved_[0].second) setenv("DISPLAY", saved_[0].second, 1); else unsetenv("DISPLAY");
    if (saved_[1].second) setenv("QT_QPA_PLATFORM", saved_[1].second, 1);
  }

  // aolsim started at once and signed on with its right password.
  static Settings SignOnSettings() {
    Settings settings = ProgramOnDesktop::AolsimSettings();
    settings.hideAol = 1;  // nothing of AOL's over the program's windows once signed on
    return settings;
  }

  // What the compositor shows.
  QImage Screenshot() {
    const std::string folder = registry_.folder() + "/shots";
    std::filesystem::create_directories(folder);
    ChildOptions options;
    options.folder = folder;
    options.quiet = true;
    ChildProgram tool;
    std::string why;
    if (!tool.Start({"weston-screenshooter"}, options, &why) || tool.WaitForExit(10s) != 0) return QImage();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      QImage image(QString::fromStdString(entry.path().string()));
      if (const char* keep = std::getenv("ORV_WAYLAND_SCREENSHOT")) image.save(keep);
      std::filesystem::remove(entry.path());
      return image;
    }
    return QImage();
  }

  // The screenshot's pixels in the box; past the screen's edges its edge
  // pixels repeat. The compositor places windows where it likes, the
  // program's over the panel maybe: what the other windows' frames (and
  // their shadows) cover is kCoveredPixel.
  std::vector<uint32_t> ShownPixels(const ScreenBox& box) {
    std::vector<ScreenBox> others;
    DesktopReader reader;
    for (WindowHandle frame : reader.Children(kNoWindow)) {
      if (!reader.Viewable(frame) || reader.ClassIs(frame, "Xfce4-panel")) continue;
      const std::vector<WindowHandle> inside = reader.Children(frame);
      if (std::any_of(inside.begin(), inside.end(), [&](WindowHandle w) { return reader.ClassIs(w, "Xfce4-panel"); }))
        continue;
      const ScreenBox around = reader.Box(frame);
      constexpr int kShadow = 24;
      others.push_back({around.x - kShadow, around.y - kShadow, around.width + 2 * kShadow,
                        around.height + 2 * kShadow});
    }
    const QImage shot = Screenshot();
    std::vector<uint32_t> pixels;
    if (shot.isNull()) return pixels;
    for (int y = box.y; y < box.y + box.height; ++y) {
      for (int x = box.x; x < box.x + box.width; ++x) {
        const bool covered = std::any_of(others.begin(), others.end(), [&](const ScreenBox& other) {
          return x >= other.x && x < other.x + other.width && y >= other.y && y < other.y + other.height;
        });
        pixels.push_back(covered ? kCoveredPixel
                                 : shot.pixel(std::clamp(x, 0, shot.width() - 1),
                                              std::clamp(y, 0, shot.height() - 1)) & 0xffffff);
      }
    }
    return pixels;
  }

  TempRegistry registry_;
  AolsimLogFile aolsimLog_;
  ChildProgram weston_;
  ChildProgram program_;
  std::unique_ptr<WindowSystem> windows_;
  std::string runtime_;
  std::string display_;
  std::vector<std::pair<const char*, const char*>> saved_;
};

TEST_F(ProgramWaylandTest, TheProgramRunsOnXwaylandSignsAolOnAndDrawsItsWindow) {
  SaveSettings(SignOnSettings(), nullptr);

  ChildOptions options;
  options.quiet = true;
  std::string why;
  ASSERT_TRUE(program_.Start({AolsimFolder() + "/orvandile"}, options, &why)) << why;
  windows_ = OpenX11WindowSystem(display_, &why);
  ASSERT_TRUE(windows_) << why;
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(windows_->FindWindow(std::nullopt, kMainCaption)); }, 20s))
      << "no main window on Xwayland";
  ASSERT_TRUE(aolsimLog_.WaitForLine("welcome Bienvenue, jean")) << "AOL signed on with the typed password";
  ASSERT_TRUE(WaitFor([&] {
    const WindowHandle aol = windows_->FindWindow(std::string("AOL Frame25"), std::nullopt);
    return aol != kNoWindow && !windows_->IsVisible(aol);
  })) << "AOL hidden once signed on";

  // The window as the compositor shows it: its readouts' dark LCD faces and
  // the graphs' green grid, not the desktop's background alone.
  QImage shot;
  int graphGreen = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = Screenshot();
        graphGreen = 0;
        for (int y = 0; y < shot.height(); y += 2) {
          for (int x = 0; x < shot.width(); x += 2) {
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel.green() > 120 && pixel.red() < 60 && pixel.blue() < 60) ++graphGreen;
          }
        }
        return graphGreen > 50;
      },
      15s, 500ms))
      << "the main window is not drawn (" << shot.width() << "x" << shot.height() << ", " << graphGreen
      << " green pixels)";
}

TEST_F(ProgramWaylandTest, TheTrayIconShowsOnAStatusNotifierItemHost) {
  PanelDesktop panel("sntray", [this](const ScreenBox& box) { return ShownPixels(box); });
  std::string why;
  ASSERT_TRUE(panel.Start(registry_.folder() + "/panel", &why)) << why;
  // Drawn, and empty: until the panel draws itself the wallpaper shows there.
  ASSERT_TRUE(WaitFor([&] { return !panel.IconBox(); }, 10s, 500ms))
      << "the panel shows an icon before the program runs";

  ChildOptions options;
  options.quiet = true;
  ASSERT_TRUE(program_.Start({AolsimFolder() + "/orvandile"}, options, &why)) << why;
  ASSERT_TRUE(WaitFor([&] { return panel.RegisteredItems().find("StatusNotifierItem") != std::string::npos; }, 20s,
                      200ms))
      << "the program's item never reached the watcher";
  // An icon's size at most (26 px, the panel's height): a panel caught
  // in the middle of its drawing shows more.
  std::optional<ScreenBox> icon;
  const auto iconSized = [&] { return icon && std::max(icon->width, icon->height) <= 26; };
  EXPECT_TRUE(WaitFor(
      [&] {
        icon = panel.IconBox();
        return iconSized();
      },
      15s, 500ms))
      << "the panel draws no icon for the program's item"
      << (icon ? " (it changed over " + std::to_string(icon->width) + "x" + std::to_string(icon->height) + ")" : "");
}

// The session set up in the testbed world, so that the ISP's stand-in gives
// its twelve months and "Quotas" opens: the program and aolsim in the
// world's PC, X clients of weston's Xwayland (through its socket file).
class ProgramWaylandWorldTest : public ProgramWaylandTest {
 protected:
  void SetUp() override {
    ProgramWaylandTest::SetUp();
    if (HasFatalFailure()) return;
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    std::string why;
    ASSERT_TRUE(world_.Up(&why)) << why;
    setenv("AOLSIM_TUNNEL", "ac1.proxy.aol.com:5190", 1);
  }
  void TearDown() override {
    ProgramWaylandTest::TearDown();
    unsetenv("AOLSIM_TUNNEL");
    world_.Down();
  }

  // The window's inside once it holds still (weston's window manager may
  // still be framing it).
  ScreenBox SteadyBox(WindowHandle window) {
    DesktopReader reader;
    ScreenBox box;
    WaitFor(
        [&] {
          const ScreenBox before = box;
          box = reader.Box(window);
          return box.width > 0 && box.x == before.x && box.y == before.y && box.width == before.width &&
                 box.height == before.height;
        },
        5s, 100ms);
    return box;
  }

  World world_;
};

// Pixels of each colour in the box of the screenshot.
std::map<std::string, int> ColoursIn(const QImage& shot, const ScreenBox& box) {
  const std::vector<std::pair<std::string, ChartColour>> colours = {
      {"budget", kBudgetColour}, {"total", kTotalColour}, {"received", kReceivedColour}, {"sent", kSentColour}};
  std::map<std::string, int> found;
  for (const auto& [name, colour] : colours) found[name] = 0;
  for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, shot.height()); ++y) {
    for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, shot.width()); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      for (const auto& [name, colour] : colours) {
        if (pixel == qRgb(colour.red, colour.green, colour.blue)) ++found[name];
      }
    }
  }
  return found;
}

// The quota window as the compositor shows it: inside the chart's control
// (the legend's bitmaps below it have the same colours) the plan's line and
// the total, received and sent curves (the ISP's and the program's own).
TEST_F(ProgramWaylandWorldTest, TheQuotaWindowDrawsItsChart) {
  const LocalDate today = SystemLocalCalendar().Today();
  Settings settings = SignOnSettings();
  settings.modemNumber = "0042CABLE";
  SaveSettings(settings, nullptr);
  StoreDword(kSettingsKeyPath, kPlanValueName, 3000);
  constexpr uint32_t kMiB = 1 << 20;
  for (int day = 1; day <= today.day; ++day) {
    StoreDword(MonthKeyPath(today.month, today.year), ReceivedValueName(day), 150 * kMiB);
    StoreDword(MonthKeyPath(today.month, today.year), SentValueName(day), 20 * kMiB);
  }

  ChildOptions options;
  options.quiet = true;
  std::string why;
  std::vector<std::string> argv = world_.InPc({"setpriv", "--bounding-set", "-sys_time", "--"});
  argv.push_back(AolsimFolder() + "/orvandile");
  ASSERT_TRUE(program_.Start(argv, options, &why)) << why;
  windows_ = OpenX11WindowSystem(display_, &why);
  ASSERT_TRUE(windows_) << why;
  const auto mainWindow = [&] { return windows_->FindWindow(std::nullopt, kMainCaption); };
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(mainWindow()); }, 20s)) << "no main window on Xwayland";
  ASSERT_TRUE(aolsimLog_.WaitForLine("welcome Bienvenue, jean")) << "AOL signed on with the typed password";

  // "Quotas" stays greyed until the fetch is complete: pressed until it
  // opens, and not again once it is there (a press would land in it).
  const std::string caption = QuotaWindowCaption(today.month, today);
  const auto quotaWindow = [&] { return windows_->FindWindow(std::nullopt, caption); };
  ASSERT_TRUE(WaitFor(
      [&] {
        if (quotaWindow() == kNoWindow) {
          const std::optional<ScreenBox> button = ControlBox(SteadyBox(mainWindow()), templates::Main(), IDC_QUOTAS);
          if (!button || !ClickByXTest(button->x + button->width / 2, button->y + button->height / 2)) return false;
        }
        return WaitFor([&] { return windows_->IsVisible(quotaWindow()); }, 3s, 200ms);
      },
      90s, 200ms))
      << "the quota window did not open";

  const std::optional<ScreenBox> chart = ControlBox(SteadyBox(quotaWindow()), templates::Quotas(), IDC_QUOTA_CHART);
  ASSERT_TRUE(chart);
  // The pointer off the chart, whose tool tip would cover some of it.
  ASSERT_TRUE(MovePointerByXTest(chart->x + chart->width / 2, std::max(chart->y - 15, 0)));
  std::map<std::string, int> colours;
  const auto allDrawn = [&] {
    return std::all_of(colours.begin(), colours.end(), [](const auto& colour) { return colour.second >= 20; });
  };
  EXPECT_TRUE(WaitFor(
      [&] {
        colours = ColoursIn(Screenshot(), *chart);
        return allDrawn();
      },
      15s, 500ms))
      << "the chart is not drawn: budget " << colours["budget"] << ", total " << colours["total"] << ", received "
      << colours["received"] << ", sent " << colours["sent"] << " pixels";
}

}  // namespace
