// The real program in the testbed world's PC with the Win32 AOL stand-in
// under Wine, as a user with AOL for Windows has it: the settings name a
// Windows folder, the program starts the client through wine, types the
// password into its sign-on window through the bridge and follows its
// session, checked from outside (routes, store, stand-ins, X server). The
// stand-in's tunnel comes up through its native helper; without the helper
// it stands for a client that brings no adapter, whose session is followed
// over the card with the routes left alone (ORV_WINE_NOTICE_SCREENSHOT=FILE
// saves the screen with the notice that says so).

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/windows/X11WindowSystem.h"
#include "session/SessionSetup.h"
#include "settings/SettingsStore.h"
#include "testbed/aolsim/AolsimOptions.h"
#include "tests/app/ProgramOnDesktop.h"
#include "tests/support/Command.h"
#include "tests/support/RouteTables.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WineSupport.h"
#include "tests/testbed/support/World.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLookEvery = 200ms;
constexpr const char* kOutside = "203.0.113.7";  // the ping host, out in the world

std::string Trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(" \n") + 1); }

// The build's bin folder as Wine names it: the client "installed" there.
std::string WindowsFolder(std::string folder) {
  std::replace(folder.begin(), folder.end(), '/', '\\');
  return "Z:" + folder;
}

class ProgramWineWorldTest : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    if (TestWinePrefix().empty()) GTEST_SKIP() << "no Wine prefix for this run (ORV_WINE_PREFIX)";
    ProgramOnDesktop::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    ASSERT_TRUE(world_.Up(&why)) << why;
  }
  void TearDown() override {
    ProgramOnDesktop::TearDown();
    EndWinePrograms();
    unsetenv("AOLSIM_TUNNEL");
    world_.Down();
  }

  static Settings WineSettings() {
    Settings settings = AolsimSettings();
    settings.aolPath = WindowsFolder(AolsimFolder());
    settings.aolStrings[kAolExeName] = "aolsim-win32.exe";
    settings.wineProgram = "wine";
    settings.winePrefix = TestWinePrefix();
    settings.modemNumber = "0042CABLE";
    return settings;
  }
  void StartInPc() {
    stored_ = WineSettings();
    StartProgram(stored_, world_.InPc({"setpriv", "--bounding-set", "-sys_time", "--"}));
  }
  // Where the kernel sends a packet for that address.
  std::string RouteTo(const std::string& address) { return Trimmed(world_.RunInPc({"ip", "-4", "route", "get", address})); }
  bool OutsideThroughCable() { return RouteTo(kOutside).find("via 10.12.0.1 dev eth0") != std::string::npos; }
  // The PC's routes but the kernel's own.
  std::string Tables() {
    return TablesButTheKernels([this](const std::vector<std::string>& argv) { return world_.RunInPc(argv); });
  }
  // The daily counters' bytes, received and sent, summed over the stored days.
  long long StoredCardBytes() {
    std::istringstream rows(RunCommand({"sqlite3", "-readonly", registry_.path(),
                                        "SELECT v.type, hex(v.data) FROM vals v JOIN keys k ON k.id = v.key "
                                        "JOIN keys p ON p.id = k.parent WHERE p.name = 'Stats'"})
                                .output);
    long long sum = 0;
    for (std::string row; std::getline(rows, row);) {
      const std::size_t bar = row.find('|');
      if (bar == std::string::npos || row.substr(0, bar) != "4" || row.size() != bar + 9) continue;
      long long value = 0;
      for (int byte = 3; byte >= 0; --byte) value = value * 256 + std::stoll(row.substr(bar + 1 + byte * 2, 2), nullptr, 16);
      sum += value;
    }
    return sum;
  }
  // A process of the PC by its program's name, as the kernel has it.
  int PcProcess(const std::string& name) {
    std::istringstream pids(RunCommand({"ip", "netns", "pids", std::string(std::getenv("ORV_WORLD")) + "-pc"}).output);
    for (int pid = 0; pids >> pid;) {
      std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
      std::string seen;
      if (std::getline(comm, seen) && name.rfind(seen, 0) == 0 && !seen.empty()) return pid;
    }
    return -1;
  }
  void ExpectStoreWhole() {
    EXPECT_EQ(Trimmed(RunCommand({"sqlite3", "-readonly", registry_.path(), "PRAGMA integrity_check"}).output), "ok");
    Settings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.aolPath, stored_.aolPath);
    EXPECT_EQ(loaded.winePrefix, stored_.winePrefix);
    EXPECT_EQ(loaded.password, stored_.password);
  }

  World world_;
  Settings stored_;
};

TEST_F(ProgramWineWorldTest, ASessionOfTheWindowsClientUnderWineSeenFromOutside) {
  ASSERT_TRUE(OutsideThroughCable()) << RouteTo(kOutside);
  const std::string tables = Tables();
  setenv("AOLSIM_TUNNEL", "ac1.proxy.aol.com:5190", 1);
  StartInPc();
  if (HasFatalFailure()) return;
  std::string adapter;
  ASSERT_TRUE(WaitFor([&] { return !(adapter = world_.InterfaceWithAlias("AOL Adapter")).empty(); }, 60s,
                      kLookEvery))
      << "the AOL adapter did not come up";
  ASSERT_TRUE(WaitFor([&] { return RouteTo(kOutside).find("dev " + adapter) != std::string::npos; }, 60s, kLookEvery))
      << "the session's routes were not set: " << RouteTo(kOutside) << "\n" << Tables();
  EXPECT_NE(RouteTo("192.0.2.10").find("via 10.12.0.1 dev eth0"), std::string::npos) << RouteTo("192.0.2.10");

  // Started through wine, the password typed, never on the command line.
  const std::vector<std::string> lines = aolsimLog_.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("aolsim-win32.exe -njean"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("-p"), std::string::npos) << lines[0];
  std::string typed;
  for (const std::string& key : aolsimLog_.Keys()) typed += key == "enter" ? "\n" : key.substr(6);
  EXPECT_EQ(typed, std::string(kDefaultRightPassword) + "\n");
  // The X server knows the client only by its program's name.
  EXPECT_EQ(windows_->FindWindow(std::string("AOL Frame25"), std::nullopt), kNoWindow);
  EXPECT_NE(windows_->FindWindow(std::string("aolsim-win32.exe"), std::string("America Online")), kNoWindow);

  // Traffic through the tunnel reaches the daily counters of the card.
  const long long before = StoredCardBytes();
  world_.RunInPc({"python3", "-c",
                  "import urllib.request as u\n"
                  "u.urlopen('http://www.kovra.com/telechargement.bin?ko=1024', timeout=20).read()"});
  EXPECT_TRUE(WaitFor([&] { return StoredCardBytes() >= before + (1 << 20); }, 20s, kLookEvery))
      << "counted " << StoredCardBytes() - before;

  // The line goes (the helper ends): the client signs off, the route comes back.
  const int helper = PcProcess("aoltunnel-client");
  ASSERT_GT(helper, 0);
  kill(helper, SIGTERM);
  EXPECT_TRUE(aolsimLog_.WaitForLineWithin("signed off", 20s));
  EXPECT_TRUE(WaitFor([&] { return Tables() == tables; }, 20s, kLookEvery)) << "before:\n" << tables << "after:\n"
                                                                            << Tables();
  ClickControl(1010);  // Quitter: signed off, no question
  EXPECT_EQ(ProgramExit(), 0);
  ExpectStoreWhole();
}

TEST_F(ProgramWineWorldTest, AClientWithoutAnAdapterIsFollowedOverTheCardWithTheRoutesLeftAlone) {
  const std::string tables = Tables();
  StartInPc();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(aolsimLog_.WaitForLineWithin("welcome Bienvenue, jean", 60s)) << "not signed on";
  // Told once, in French, why the default route does not move.
  WindowHandle notice = kNoWindow;
  ASSERT_TRUE(WaitFor([&] { return (notice = ProgramWindow("Orvandile")) != kNoWindow; }, 40s, kLookEvery))
      << "no notice";
  if (const char* path = std::getenv("ORV_WINE_NOTICE_SCREENSHOT")) {
    RunProgram({AolsimFolder() + "/orvandile-screenshot", path});
  }
  EXPECT_EQ(Tables(), tables) << "no route of the session's";
  const long long before = StoredCardBytes();
  world_.RunInPc({"ping", "-q", "-c", "200", "-s", "8000", "-i", "0.002", "10.12.0.1"});
  EXPECT_TRUE(WaitFor([&] { return StoredCardBytes() >= before + 2 * 200 * 8000; }, 20s, kLookEvery))
      << "the readouts count the card: " << StoredCardBytes() - before;
  PressKeys({"Return"});
  EXPECT_TRUE(WaitFor([&] { return ProgramWindow("Orvandile") == kNoWindow; }, 10s, kLookEvery));
  // AOL signs off: the session ends, nothing to give back.
  ASSERT_TRUE(RunProgram({"xdotool", "search", "--class", "aolsim-win32.exe", "windowactivate", "--sync", "key",
                          "Escape"}));
  EXPECT_TRUE(aolsimLog_.WaitForLineWithin("signed off (key)", 10s));
  EXPECT_EQ(Tables(), tables);
  // The password typed again into the sign-off window signs AOL on anew:
  // "Quitter" may then ask its question, answered "Oui".
  ClickControl(1010);
  std::optional<int> exit;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (windows_->IsVisible(ProgramWindow("Orvandile - Fermeture en mode connecté"))) PressKeys({"Return"});
        return (exit = program_.WaitForExit(0ms)).has_value();
      },
      20s, 100ms));
  EXPECT_EQ(exit, 0);
  ExpectStoreWhole();
}

}  // namespace
