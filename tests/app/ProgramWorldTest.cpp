// The real program inside the testbed world's PC, its AOL client signed on
// through the real tunnel and the session set up by the program itself,
// checked from outside: the PC's routes, the store, what the stand-in
// servers received, the X11 windows. Then every way a session ends gives the
// default route back to the cable and keeps the store whole; the quota window
// once the ISP's stand-in has given its twelve months; the plan alert told
// beside the tray icon; the window answering while a server is silent.

#include <arpa/inet.h>
#include <signal.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/process/Process.h"
#include "platform/registry/RegKey.h"
#include "quota/LocalCalendar.h"
#include "quota/PlanAlerts.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"
#include "quota/QuotaWindowTexts.h"
#include "resources/templates/Templates.h"
#include "settings/SettingsStore.h"
#include "tests/app/ProgramOnDesktop.h"
#include "tests/support/Command.h"
#include "tests/support/RouteTables.h"
#include "tests/support/WaitFor.h"
#include "tests/testbed/support/IspLog.h"
#include "tests/testbed/support/World.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLookEvery = 200ms;
constexpr const char* kCableDefault = "default via 10.12.0.1 dev eth0";
constexpr const char* kOutside = "203.0.113.7";  // the ping host, out in the world
constexpr const char* kModem = "0042CABLE";  // letters and digits: sent as they are
constexpr const char* kAccessPublicAddress = "198.51.100.10";
constexpr long long kDownloadBytes = 4 << 20;

struct DailyBytes {
  unsigned long long received = 0;
  unsigned long long sent = 0;
};

std::string Trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(" \n") + 1); }

// A stand-in's log, one JSON object a line.
std::vector<std::string> LogLines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream log(std::string(std::getenv("ORV_WORLD_DIR")) + "/logs/" + name + ".log");
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

class ProgramWorldTest : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    ProgramOnDesktop::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    ASSERT_TRUE(world_.Up(&why, WorldOptions())) << why;
    setenv("AOLSIM_TUNNEL", "ac1.proxy.aol.com:5190", 1);
  }
  void TearDown() override {
    ProgramOnDesktop::TearDown();
    unsetenv("AOLSIM_TUNNEL");
    world_.Down();
  }

  virtual std::vector<std::string> WorldOptions() const { return {}; }

  static Settings WorldSettings() {
    Settings settings = AolsimSettings();
    settings.modemNumber = kModem;
    return settings;
  }
  // The program in the PC, without the right to set the clock.
  std::vector<std::string> InPcWithoutClock() const {
    return world_.InPc({"setpriv", "--bounding-set", "-sys_time", "--"});
  }
  // The program started on a fresh store and its AOL session up over the tunnel.
  void StartInPcSignedOn() {
    before_ = Tables();
    stored_ = WorldSettings();
    StartProgram(stored_, InPcWithoutClock());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return !(adapter_ = world_.InterfaceWithAlias("AOL Adapter")).empty(); }, 30s,
                        kLookEvery))
        << "the AOL adapter did not come up";
  }
  std::string DefaultRoute() { return Trimmed(world_.RunInPc({"ip", "-4", "route", "show", "default"})); }
  // Where the kernel sends a packet for that address.
  std::string RouteTo(const std::string& address) { return Trimmed(world_.RunInPc({"ip", "-4", "route", "get", address})); }
  bool DefaultRouteThroughAol() { return RouteTo(kOutside).find("dev " + adapter_) != std::string::npos; }
  bool DefaultRouteThroughCable() { return DefaultRoute().rfind(kCableDefault, 0) == 0; }
  // The PC's routes but the kernel's own.
  std::string Tables() {
    return TablesButTheKernels([this](const std::vector<std::string>& argv) { return world_.RunInPc(argv); });
  }
  // The session recognised, its addresses found and its routes set: the
  // world through the AOL adapter, the access server through the cable.
  void AwaitSessionRoutes() {
    ASSERT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 40s, kLookEvery))
        << "the session's routes were not set: " << RouteTo(kOutside) << "\n" << Tables();
    EXPECT_NE(RouteTo("192.0.2.10").find("via 10.12.0.1 dev eth0"), std::string::npos)
        << "the access server stays on the cable: " << RouteTo("192.0.2.10");
  }
  // After the session: every table as it was before.
  void ExpectTablesAsBefore(const std::string& before) {
    EXPECT_TRUE(WaitFor([&] { return Tables() == before; }, 20s, kLookEvery))
        << "before:\n" << before << "after:\n" << Tables();
  }
  int AolsimPid() { return windows_->OwnerProcessId(AolFrame()); }

  // What the store holds, read as another program would, beside the program.
  std::string StoreQuery(const std::string& sql) {
    return Trimmed(RunCommand({"sqlite3", "-readonly", registry_.path(), sql}).output);
  }
  DailyBytes StoredDailyBytes() {
    std::istringstream rows(StoreQuery(
        "SELECT v.name, v.type, hex(v.data) FROM vals v JOIN keys k ON k.id = v.key "
        "JOIN keys p ON p.id = k.parent WHERE p.name = 'Stats'"));
    DailyBytes bytes;
    for (std::string row; std::getline(rows, row);) {
      std::istringstream fields(row);
      std::string name, type, hex;
      std::getline(fields, name, '|');
      std::getline(fields, type, '|');
      std::getline(fields, hex);
      if (type != "4" || hex.size() != 8) continue;
      unsigned long long value = 0;
      for (int byte = 3; byte >= 0; --byte) value = value * 256 + std::stoul(hex.substr(byte * 2, 2), nullptr, 16);
      (name.find("_InBytes") != std::string::npos ? bytes.received : bytes.sent) += value;
    }
    return bytes;
  }
  // Nothing of the store lost or corrupted: the file whole, the settings as stored.
  void ExpectStoreWhole() {
    EXPECT_EQ(StoreQuery("PRAGMA integrity_check"), "ok");
    Settings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.login, stored_.login);
    EXPECT_EQ(loaded.password, stored_.password);
    EXPECT_EQ(loaded.aolPath, stored_.aolPath);
    EXPECT_EQ(loaded.modemNumber, stored_.modemNumber);
    EXPECT_EQ(loaded.autoStart, stored_.autoStart);
    EXPECT_NE(StoreQuery("SELECT CAST(data AS TEXT) FROM vals WHERE name = 'CardGateway'").find("10.12.0.1"),
              std::string::npos);
  }
  // A picture of the window that shows more than one colour.
  bool WindowPictureShowsSomething(WindowHandle window) {
    const std::string path = registry_.folder() + "/window.png";
    if (!RunProgram({AolsimFolder() + "/orvandile-screenshot", path, std::to_string(window)})) return false;
    const QImage picture(QString::fromStdString(path));
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4) {
      for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
    }
    return colours.size() > 1;
  }

  std::string WorldNamespace(const std::string& role) { return std::string(getenv("ORV_WORLD")) + "-" + role; }
  // The world's network drops every packet sent to these addresses, until Unsilence.
  void Silence(const std::vector<std::string>& addresses) {
    const std::string net = WorldNamespace("net");
    std::string rules = "table ip orvsilent {\n counter silenced {}\n chain silence {\n"
                        "  type filter hook prerouting priority -300;\n";
    for (const std::string& address : addresses) rules += "  ip daddr " + address + " counter name silenced drop\n";
    rules += " }\n}\n";
    const std::string file = registry_.folder() + "/silent.nft";
    std::ofstream(file) << rules;
    ASSERT_TRUE(RunProgram({"ip", "netns", "exec", net, "nft", "-f", file}));
  }
  void Unsilence() {
    ASSERT_TRUE(RunProgram({"ip", "netns", "exec", WorldNamespace("net"), "nft", "delete", "table", "ip", "orvsilent"}));
  }

  World world_;
  std::string adapter_;
  Settings stored_;
  std::string before_;  // the tables as the program found them
};

TEST_F(ProgramWorldTest, ASessionFromAFreshStoreSeenFromOutside) {
  ASSERT_TRUE(DefaultRouteThroughCable()) << DefaultRoute();
  const std::string tablesBefore = Tables();
  StartInPcSignedOn();
  AwaitSessionRoutes();
  if (HasFatalFailure()) return;

  // The windows: the program's shown, AOL's frame with its welcome inside.
  EXPECT_TRUE(windows_->IsVisible(MainWindow()));
  bool welcome = false;
  for (WindowHandle inside : windows_->Descendants(AolFrame())) {
    welcome = welcome || windows_->Caption(inside).rfind("Bienvenue,", 0) == 0;
  }
  EXPECT_TRUE(welcome) << "aolsim's welcome window";

  // The makers' site asked through the tunnel (it sees the access server's
  // public address), with the program's user agent.
  ASSERT_TRUE(WaitFor([] { return !LinesWith(LogLines("site"), "/display_title.php").empty(); }, 20s, kLookEvery));
  for (const char* page : {"/myip.php", "/display_title.php"}) {
    const auto asked = LinesWith(LogLines("site"), page);
    ASSERT_FALSE(asked.empty()) << page;
    EXPECT_NE(asked.front().find("\"client\": \"" + std::string(kAccessPublicAddress) + "\""), std::string::npos)
        << asked.front();
    EXPECT_NE(asked.front().find("\"user_agent\": \"AuthClient KOVRA("), std::string::npos) << asked.front();
  }
  // The twelve months of quotas from the ISP, for the stored modem.
  EXPECT_TRUE(WaitFor([] { return LinesWith(LogLines("isp"), "detailmois=").size() >= 12; }, 30s, kLookEvery));
  EXPECT_NE(LinesWith(LogLines("isp"), kModem).size(), 0u);

  // A download through the tunnel reaches the daily counters of the card.
  const DailyBytes before = StoredDailyBytes();
  world_.RunInPc({"python3", "-c",
                  "import urllib.request as u\n"
                  "u.urlopen('http://www.kovra.com/telechargement.bin?ko=" + std::to_string(kDownloadBytes / 1024) +
                      "', timeout=20).read()"});
  EXPECT_TRUE(WaitFor([&] { return StoredDailyBytes().received >= before.received + kDownloadBytes; }, 20s,
                      kLookEvery))
      << "received " << StoredDailyBytes().received;
  EXPECT_GT(StoredDailyBytes().sent, before.sent);
  EXPECT_TRUE(WindowPictureShowsSomething(MainWindow()));

  // AOL signs off: the tables are as they were.
  kill(AolsimPid(), SIGUSR1);
  ExpectTablesAsBefore(tablesBefore);
  ClickControl(1010);  // Quitter: signed off, no question
  EXPECT_EQ(ProgramExit(), 0);
  ExpectStoreWhole();
  EXPECT_GE(StoredDailyBytes().received, kDownloadBytes) << "the counters kept";
}

// The commonest laptop, on a first run (no card chosen): the cable's default
// route at metric 100 and a second card's (a wireless card) at 600, as
// NetworkManager sets them. The session runs over the tunnel with the
// access server on the cable, and after the sign-off the tables are as they
// were; also when the program was killed and started again mid-session.
class ProgramBesideASecondCardTest : public ProgramWorldTest, public testing::WithParamInterface<bool> {};

TEST_P(ProgramBesideASecondCardTest, OnAFirstRunTheSessionLeadsAndLeavesTheTablesAsTheyWere) {
  const std::string gateway = std::string(std::getenv("ORV_WORLD")) + "-gw";
  for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
           {"ip", "route", "add", "default", "via", "10.12.0.1", "dev", "eth0", "metric", "100"},
           {"ip", "route", "del", "default", "via", "10.12.0.1", "dev", "eth0", "metric", "0"},
           {"ip", "link", "add", "wlan0", "type", "veth", "peer", "name", "wlan0p", "netns", gateway},
           {"ip", "addr", "add", "10.99.0.2/24", "dev", "wlan0"},
           {"ip", "link", "set", "wlan0", "up"},
           {"ip", "route", "add", "default", "via", "10.99.0.1", "dev", "wlan0", "metric", "600"}}) {
    int exitCode = -1;
    world_.RunInPc(argv, &exitCode);
    ASSERT_EQ(exitCode, 0) << argv[1] << " " << argv[2];
  }
  const std::string before = Tables();
  StartInPcSignedOn();
  AwaitSessionRoutes();
  if (HasFatalFailure()) return;
  EXPECT_NE(RouteTo("198.51.100.7").find("dev " + adapter_), std::string::npos) << "the world's other half too";
  // The makers' site answered through the tunnel: the session works.
  EXPECT_TRUE(WaitFor([] { return !LinesWith(LogLines("site"), "/myip.php").empty(); }, 20s, kLookEvery));
  if (GetParam()) {
    kill(program_.pid(), SIGKILL);
    ASSERT_TRUE(program_.WaitForExit(10s).has_value());
    ASSERT_TRUE(DefaultRouteThroughAol()) << "the routes stay as the killed program left them";
    LaunchProgram(InPcWithoutClock());
    if (HasFatalFailure()) return;
    EXPECT_TRUE(DefaultRouteThroughAol()) << "the new run keeps the session that goes on";
  }
  kill(AolsimPid(), SIGUSR1);
  ExpectTablesAsBefore(before);
  EXPECT_NE(RouteTo(kOutside).find("via 10.12.0.1 dev eth0"), std::string::npos) << RouteTo(kOutside);
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgramBesideASecondCardTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& killed) {
                           return std::string(killed.param ? "KilledAndStartedMidSession" : "OneRun");
                         });

// The cable's DHCP client renews its lease every few seconds during the
// session and sets its default route again each time, as network managers
// do: the session's lead holds through every renewal, and after the
// sign-off the table is the client's own again.
class ProgramWithADhcpClientTest : public ProgramWorldTest {
 protected:
  std::vector<std::string> WorldOptions() const override { return {"--dhcp"}; }
  int Renewals() {
    std::ifstream log(std::string(std::getenv("ORV_WORLD_DIR")) + "/logs/dhcp-client.out");
    int acks = 0;
    for (std::string line; std::getline(log, line);) acks += line.rfind("DHCPACK", 0) == 0;
    return acks;
  }
};

TEST_F(ProgramWithADhcpClientTest, TheLeadHoldsThroughTheRenewalsAndTheClientsRouteStays) {
  ASSERT_NE(DefaultRoute().find("default via 10.12.0.1 dev eth0 metric 100"), std::string::npos) << DefaultRoute();
  const std::string clientsOwn = Tables();
  StartInPcSignedOn();
  AwaitSessionRoutes();
  if (HasFatalFailure()) return;
  const int atSessionUp = Renewals();
  for (int renewal = 1; renewal <= 2; ++renewal) {
    ASSERT_TRUE(WaitFor([&] { return Renewals() >= atSessionUp + renewal; }, 30s, kLookEvery)) << "no renewal";
    EXPECT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 5s, kLookEvery)) << RouteTo(kOutside);
    EXPECT_NE(RouteTo("192.0.2.10").find("via 10.12.0.1 dev eth0"), std::string::npos) << RouteTo("192.0.2.10");
    EXPECT_NE(DefaultRoute().find("default via 10.12.0.1 dev eth0 metric 100"), std::string::npos)
        << "the client's own route stays beside the session's: " << DefaultRoute();
  }
  // The makers' site answered through the tunnel all along.
  EXPECT_TRUE(WaitFor([] { return !LinesWith(LogLines("site"), "/display_title.php").empty(); }, 20s, kLookEvery));
  kill(AolsimPid(), SIGUSR1);
  ExpectTablesAsBefore(clientsOwn);
}

// The password "sésame" typed on a French keyboard map, where "é" has a key
// of its own and the letters sit elsewhere: the session still comes up.
TEST_F(ProgramWorldTest, OnAFrenchKeymapThePasswordGetsAolSignedOn) {
  ASSERT_TRUE(RunProgram({"setxkbmap", "fr"}));
  StartInPcSignedOn();
  AwaitSessionRoutes();
}

TEST_F(ProgramWorldTest, KillAolEndsAolAndGivesTheDefaultRouteBackToTheCable) {
  StartInPcSignedOn();
  AwaitSessionRoutes();
  const int aolsim = AolsimPid();
  ASSERT_GT(aolsim, 0);
  ClickControl(1032);  // Kill AOL
  EXPECT_TRUE(WaitFor([&] { return !ProcessExists(aolsim) && AolFrame() == kNoWindow; }, 10s));
  ExpectTablesAsBefore(before_);
  ClickControl(1010);  // Quitter: AOL was killed, no question
  EXPECT_EQ(ProgramExit(), 0);
  ExpectStoreWhole();
}

TEST_F(ProgramWorldTest, ResetGivesTheRouteBackAndTheSupervisorRecognisesTheSessionAnew) {
  StartInPcSignedOn();
  AwaitSessionRoutes();
  ClickControl(1022);  // Reset
  ExpectTablesAsBefore(before_);
  // AOL is still connected: watched again from the start, the session is
  // recognised once more and set up again.
  EXPECT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 40s, kLookEvery)) << RouteTo(kOutside);
  EXPECT_NE(AolFrame(), kNoWindow) << "AOL runs on";
}

// The other ways a session ends, each in the middle of a session set up by
// the program: afterwards the tables are as they were, and "Quitter" asks
// its question only while AOL is still connected.
class ProgramWorldEndTest;
enum class QuitAfter {
  kNoQuestion,  // AOL no longer connected: "Quitter" ends the program at once
  kQuestion,    // AOL connected still: "Quitter" asks, "Oui" ends it
  kGone,        // the end took the program with it
};
struct SessionEnd {
  const char* name;
  std::function<void(ProgramWorldEndTest&)> end;
  QuitAfter quit;
};
void PrintTo(const SessionEnd& end, std::ostream* out) { *out << end.name; }

class ProgramWorldEndTest : public ProgramWorldTest, public testing::WithParamInterface<SessionEnd> {
 public:
  void KillAol() { kill(AolsimPid(), SIGKILL); }
  // As the window manager's close button asks it.
  void CloseAol() { windows_->Close(AolFrame()); }
  void DropTunnelAtTheAccessServer() {
    // Its end aborted, as a failing server would: the PC gets a reset.
    RunCommand({"ip", "netns", "exec", std::string(std::getenv("ORV_WORLD")) + "-aol", "ss", "-K", "-tn", "sport",
                "=", ":5190"});
  }
  void EndTheUserSession() {
    kill(program_.pid(), SIGTERM);
    EXPECT_EQ(ProgramExit(), 0);
  }
  void ResetAfterARestart() {
    // Killed with its routes on the AOL adapter, started again, then Reset.
    kill(program_.pid(), SIGKILL);
    ASSERT_TRUE(program_.WaitForExit(10s).has_value());
    ASSERT_TRUE(DefaultRouteThroughAol()) << "the routes stay as the killed program left them";
    LaunchProgram(InPcWithoutClock());
    if (HasFatalFailure()) return;
    ClickControl(1022);
  }
  // "Quitter", and whether its question showed before the program ended.
  bool QuitAsked() {
    const std::string question = "Orvandile - Fermeture en mode connecté";
    ClickControl(1010);
    bool asked = false;
    EXPECT_TRUE(WaitFor(
        [&] {
          asked = windows_->IsVisible(ProgramWindow(question));
          if (!asked) exitCode = program_.WaitForExit(0ms);
          return asked || exitCode.has_value();
        },
        10s, 50ms))
        << "neither a question nor the end";
    if (asked) PressKeys({"Return"});  // "Oui"
    return asked;
  }
  // The program's exit code, once it has ended.
  std::optional<int> Exit() { return exitCode ? exitCode : ProgramExit(); }

  std::optional<int> exitCode;
};

TEST_P(ProgramWorldEndTest, GivesTheDefaultRouteBackToTheCableAndKeepsTheStore) {
  StartInPcSignedOn();
  AwaitSessionRoutes();
  if (HasFatalFailure()) return;
  GetParam().end(*this);
  if (HasFatalFailure()) return;
  ExpectTablesAsBefore(before_);
  switch (GetParam().quit) {
    case QuitAfter::kNoQuestion:
      EXPECT_FALSE(QuitAsked()) << "AOL's end ends the question too";
      break;
    case QuitAfter::kQuestion:
      // Watched anew, its connected caption recognised again.
      EXPECT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 40s, kLookEvery)) << RouteTo(kOutside);
      EXPECT_TRUE(QuitAsked()) << "AOL is connected still";
      break;
    case QuitAfter::kGone:
      break;
  }
  if (GetParam().quit != QuitAfter::kGone) {
    EXPECT_EQ(Exit(), 0);
  }
  ExpectStoreWhole();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ProgramWorldEndTest,
    testing::Values(
        SessionEnd{"AolKilledBySignal", &ProgramWorldEndTest::KillAol, QuitAfter::kNoQuestion},
        SessionEnd{"AolClosedByTheUser", &ProgramWorldEndTest::CloseAol, QuitAfter::kNoQuestion},
        SessionEnd{"AccessServerDropsTheTunnel", &ProgramWorldEndTest::DropTunnelAtTheAccessServer,
                   QuitAfter::kNoQuestion},
        SessionEnd{"EndOfTheUserSession", &ProgramWorldEndTest::EndTheUserSession, QuitAfter::kGone},
        SessionEnd{"ResetAfterTheProgramWasKilledAndStarted", &ProgramWorldEndTest::ResetAfterARestart,
                   QuitAfter::kQuestion}),
    [](const testing::TestParamInfo<SessionEnd>& end) { return std::string(end.param.name); });

TEST_F(ProgramWorldTest, QuotasOpenOnceTheIspsMonthsAreInAndReinitialiserFetchesThemAgain) {
  StartInPcSignedOn();
  AwaitSessionRoutes();
  const LocalDate today = SystemLocalCalendar().Today();
  const std::string caption = QuotaWindowCaption(today.month, today);
  const auto quotaWindowShown = [&] { return ProgramWindow(caption) != kNoWindow; };
  // "Quotas" stays greyed until the fetch is complete: pressed until it opens.
  ASSERT_TRUE(WaitFor(
      [&] {
        ClickControl(1021);
        return WaitFor(quotaWindowShown, 1s, kLookEvery);
      },
      90s, kLookEvery))
      << "the quota window did not open";
  std::vector<int> months;
  for (int m = 1; m <= 12; ++m) months.push_back(m);
  EXPECT_EQ(QuotaMonthsRequested(), months);

  ClickControl(ProgramWindow(caption), templates::Quotas(), 1045);  // Ré-initialiser
  EXPECT_TRUE(WaitFor([&] { return !quotaWindowShown(); }, 10s, kLookEvery)) << "the window stayed open";
  months.insert(months.end(), months.begin(), months.end());
  EXPECT_TRUE(WaitFor([&] { return QuotaMonthsRequested() == months; }, 60s, kLookEvery))
      << "no second round of requests: " << QuotaMonthsRequested().size();
}

// The quota fetch failing (here the ISP's host name is not known, which
// fails at once; every failure of the fetch is told the same way): its box
// tells, and the program's other windows open and close while it is up; the
// fetch, started again every two seconds, says it only once in the run.
TEST_F(ProgramWorldTest, TheIspsFailureBoxHoldsNoOtherWindowAndIsToldOncePerRun) {
  stored_ = WorldSettings();
  stored_.ispHost = "quotas.isp.invalid";
  StartProgram(stored_, InPcWithoutClock());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return !(adapter_ = world_.InterfaceWithAlias("AOL Adapter")).empty(); }, 30s, kLookEvery));
  AwaitSessionRoutes();
  if (HasFatalFailure()) return;
  const auto boxes = [&] {
    std::vector<WindowHandle> found;
    for (WindowHandle top : windows_->TopLevelWindows()) {
      if (windows_->OwnerProcessId(top) == program_.pid() && windows_->IsVisible(top) &&
          windows_->Caption(top) == "Orvandile") {
        found.push_back(top);
      }
    }
    return found;
  };
  ASSERT_TRUE(WaitFor([&] { return boxes().size() == 1; }, 30s, kLookEvery)) << "no box from the fetch";
  if (const char* path = std::getenv("ORV_ISP_BOX_SCREENSHOT")) RunProgram({AolsimFolder() + "/orvandile-screenshot", path});

  // The box up, the options dialog opens over the main window and closes.
  ClickControl(1039);
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(ProgramWindow("Orvandile - Options")); }, 10s))
      << "the options dialog did not open beside the box";
  ClickControl(ProgramWindow("Orvandile - Options"), templates::Options(), 2);  // Annuler
  EXPECT_TRUE(WaitFor([&] { return ProgramWindow("Orvandile - Options") == kNoWindow; }, 10s));

  // Three more fetches fail alike meanwhile: still the one box.
  EXPECT_FALSE(WaitFor([&] { return boxes().size() != 1; }, 7s, kLookEvery)) << boxes().size() << " boxes";
  const WindowHandle box = boxes().front();
  ASSERT_TRUE(RunProgram({"xdotool", "windowactivate", "--sync", std::to_string(box)}));
  ASSERT_TRUE(PressKeys({"Return"}));  // OK
  EXPECT_TRUE(WaitFor([&] { return boxes().empty(); }, 10s));
  EXPECT_FALSE(WaitFor([&] { return !boxes().empty(); }, 5s, kLookEvery)) << "told again in the run";
}

// A line sent while the chat server drops every packet: the caption says it
// was not sent, the line is back in the input box, and the next SEND, once
// the server answers again, posts it without its being typed again. With
// ORV_CHAT_UNSENT_SCREENSHOT set, the window is saved there as it says so.
TEST_F(ProgramWorldTest, AChatLineTheServerDroppedComesBackAndGoesAtTheNextSend) {
  const std::string registered = world_.RunInPc(
      {"python3", "-c",
       "import urllib.request as u\n"
       "print(u.urlopen('http://www.kovra.com/kovramessager/kovramessager_user_in.php?nom=jean&password=pw&email=j',"
       " timeout=10).read().decode())"});
  ASSERT_EQ(registered.rfind("OK id=", 0), 0u) << registered;
  Settings settings = AolsimSettings();
  settings.autoStart = 0;  // the chat needs no AOL session
  settings.chatID = std::stoi(registered.substr(6));
  settings.chatPass = "pw";
  settings.chatNick = "jean";
  settings.chatConf = 0;
  StartProgram(settings, InPcWithoutClock());
  if (HasFatalFailure()) return;
  ClickControl(1056);  // Chat KOVRA
  const auto chatCaption = [&] {
    for (WindowHandle top : windows_->TopLevelWindows()) {
      const std::string caption = windows_->Caption(top);
      if (windows_->OwnerProcessId(top) == program_.pid() && windows_->IsVisible(top) && caption.rfind("Chat ...", 0) == 0) {
        return std::make_pair(top, caption);
      }
    }
    return std::make_pair(kNoWindow, std::string());
  };
  ASSERT_TRUE(WaitFor([&] { return chatCaption().second == "Chat ..."; }, 15s)) << "in the room";
  const WindowHandle chat = chatCaption().first;
  const std::string line = "Bonjour le salon";
  const auto posted = [&] { return LinesWith(LogLines("chat"), "message=Bonjour+le+salon&").size(); };

  Silence({"203.0.113.81"});
  if (HasFatalFailure()) return;
  ClickControl(chat, templates::Chat(), 1059);
  ASSERT_TRUE(RunProgram({"xdotool", "type", "--delay", "40", line}));
  ClickControl(chat, templates::Chat(), 1020);  // SEND
  EXPECT_TRUE(WaitFor([&] { return chatCaption().second == "Chat ... (message non envoyé)"; }, 20s, kLookEvery))
      << "caption: " << chatCaption().second;
  if (const char* path = std::getenv("ORV_CHAT_UNSENT_SCREENSHOT")) {
    RunProgram({AolsimFolder() + "/orvandile-screenshot", path});  // the screen: the caption is the frame's
  }
  EXPECT_EQ(posted(), 0u);

  Unsilence();
  ClickControl(chat, templates::Chat(), 1020);  // SEND again, nothing typed
  EXPECT_TRUE(WaitFor([&] { return posted() == 1; }, 20s, kLookEvery)) << "the line was not posted again";
  EXPECT_TRUE(WaitFor([&] { return chatCaption().second == "Chat ..."; }, 20s, kLookEvery))
      << "caption: " << chatCaption().second;
}

// Traffic through the cable card past a plan of 1 MB: the notification area
// shows the alert, and the store keeps that it was told. With
// ORV_ALERT_SCREENSHOT set, the screen is saved there.
TEST_F(ProgramWorldTest, CrossingThePlanIsToldByTheTrayIcon) {
  RegKey::Create(kSettingsKeyPath).WriteNumber(kPlanValueName, 1);
  StartInPcSignedOn();
  AwaitSessionRoutes();
  world_.RunInPc({"ping", "-q", "-c", "400", "-s", "8000", "-i", "0.002", "10.12.0.1"});
  const std::string month = MonthValueName(SystemLocalCalendar().Today());
  EXPECT_TRUE(WaitFor([&] { return RegKey::Open(kPlanAlertsKeyPath).ReadNumber(month) == 100u; }, 20s, kLookEvery))
      << "the 100 % alert was not told";
  const auto balloonShown = [&] {
    for (WindowHandle popup : reader_->PopupWindows()) {
      if (windows_->OwnerProcessId(popup) == program_.pid() && windows_->IsVisible(popup)) return true;
    }
    return false;
  };
  EXPECT_TRUE(WaitFor(balloonShown, 10s, kLookEvery)) << "no notification beside the icon";
  if (const char* path = std::getenv("ORV_ALERT_SCREENSHOT")) {
    RunProgram({AolsimFolder() + "/orvandile-screenshot", path});
  }
}

// The window must answer while a server of the world says nothing: the
// program runs a session with its stall probe while one server (or the
// resolver) drops every packet sent to it.
struct SilentPeer {
  const char* name;
  std::vector<std::string> dropped;  // addresses of the world that never answer
  void (*adjust)(Settings&);
  // The PC's socket table that holds the program's calls to that peer, and
  // the peer's address in it; none when the call and its time-out are over
  // before the session's routes are set (discovery's look-up).
  std::vector<std::string> calls;
  int click = 0;                // the main window's control clicked once the session runs
  bool silentResolver = false;  // the access server's reverse name goes to a dropped resolver
  const char* dialog = nullptr;  // the caption of the dialog that click opens, typed into
  std::vector<std::string> keys = {};
};

const SilentPeer kSilentPeers[] = {
    {"MakersSite", {"203.0.113.80"}, [](Settings&) {}, {"tcp", "203.0.113.80"}},
    {"ChatServer", {"203.0.113.81"}, [](Settings& s) { s.chatID = 7, s.chatConf = 0, s.chatNick = "jean"; },
     {"tcp", "203.0.113.81"}, 1056},
    // Registered from the chat account dialog: nick name, e-mail, old
    // password, then the new one twice, and OK.
    {"AccountServer", {"203.0.113.80"}, [](Settings& s) { s.chatNick = "jean"; }, {"tcp", "203.0.113.80"},
     1056, false, "Options du chat ", {"Tab", "Tab", "Tab", "p", "w", "Tab", "p", "w", "Return"}},
    {"IspSite", {"203.0.113.82"}, [](Settings& s) { s.modemNumber = "0012345"; }, {"tcp", "203.0.113.82"}},
    // Each tick's exchange takes the place of the last one: its end is that.
    {"TimeServer", {"203.0.113.37"}, [](Settings& s) { s.hAtomUrl = "203.0.113.37", s.hAtomTime = 0; },
     {"tcp", "203.0.113.37"}},
    // The echo socket is not connected: the PC's raw sockets are the pinger's.
    {"PingHost", {"203.0.113.7"}, [](Settings& s) { s.doPing = 1, s.pingTime = 0; }, {"raw"}},
    {"ReverseLookUp", {"203.0.113.53"}, [](Settings&) {}, {}, 0, true},
};

void PrintTo(const SilentPeer& peer, std::ostream* out) { *out << peer.name; }

class ProgramStallTest : public ProgramWorldTest, public testing::WithParamInterface<SilentPeer> {
 protected:

  // The PC's hosts file without the access server, and a resolver that never
  // answers: its reverse name is asked of the network.
  void SilenceResolver() {
    const std::string etc = "/etc/netns/" + WorldNamespace("pc");
    std::ifstream in(etc + "/hosts");
    std::string hosts, line;
    while (std::getline(in, line))
      if (line.find("192.0.2.10") == std::string::npos) hosts += line + "\n";
    in.close();
    std::ofstream(etc + "/hosts") << hosts;
    std::ofstream(etc + "/resolv.conf") << "nameserver 203.0.113.53\noptions timeout:5 attempts:2\n";
    // The world's PC looks names up in its files only.
    std::ofstream(etc + "/nsswitch.conf") << "passwd: files\ngroup: files\nhosts: files dns\nnetworks: files\n";
    setenv("AOLSIM_TUNNEL", "192.0.2.10:5190", 1);
  }

  // Packets the silence has dropped.
  long SilencedPackets() {
    const std::string shown =
        RunCommand({"ip", "netns", "exec", WorldNamespace("net"), "nft", "list", "counter", "ip", "orvsilent",
                    "silenced"})
            .output;
    const auto at = shown.find("packets ");
    return at == std::string::npos ? -1 : std::atol(shown.c_str() + at + 8);
  }

  // The inodes of the PC's sockets in /proc/net/<calls[0]>, to the address
  // calls[1] when it is given.
  std::set<std::string> PeerCalls(const std::vector<std::string>& calls) {
    char remote[16] = "";
    if (calls.size() > 1) std::snprintf(remote, sizeof remote, "%08X:", inet_addr(calls[1].c_str()));
    std::istringstream rows(world_.RunInPc({"cat", "/proc/net/" + calls[0]}));
    std::set<std::string> inodes;
    std::string row;
    std::getline(rows, row);  // the heading
    while (std::getline(rows, row)) {
      std::istringstream fields(row);
      std::string field[10];
      for (std::string& f : field) fields >> f;
      // sl local remote state queues timer retransmits uid timeout inode
      if (field[2].rfind(remote, 0) == 0 && field[9] != "0" && !field[9].empty()) inodes.insert(field[9]);
    }
    return inodes;
  }

  // A call to the silent peer that `before` did not hold, then its end: the
  // program's own time-out, or a later call taking its place.
  void AwaitACallAndItsEnd(const std::vector<std::string>& calls, const std::set<std::string>& before) {
    std::string call;
    ASSERT_TRUE(WaitFor(
        [&] {
          for (const std::string& inode : PeerCalls(calls)) {
            if (before.count(inode) == 0) call = inode;
          }
          return !call.empty();
        },
        30s, kLookEvery))
        << "the silent peer was never asked";
    // The longest of the program's time-outs is 30 s.
    EXPECT_TRUE(WaitFor([&] { return PeerCalls(calls).count(call) == 0; }, 40s, kLookEvery))
        << "the call to the silent peer did not end";
  }
};

TEST_P(ProgramStallTest, TheWindowAnswersWhileAPeerIsSilent) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer's own slowness, not the program's, would be measured.
  GTEST_SKIP() << "the stall probe measures the normal build only";
#endif
  const SilentPeer& peer = GetParam();
  Silence(peer.dropped);
  if (peer.silentResolver) SilenceResolver();
  Settings settings = AolsimSettings();
  peer.adjust(settings);
  programOptions_.environment = {"ORVANDILE_STALL_PROBE=1"};
  programOptions_.pipeDescriptor = 2;
  StartProgram(settings, world_.InPc({"setpriv", "--bounding-set", "-sys_time", "--"}));
  ASSERT_TRUE(WaitFor([&] { return !(adapter_ = world_.InterfaceWithAlias("AOL Adapter")).empty(); }, 30s,
                      kLookEvery));
  // The session's look-ups, fetches and timers run into the silence. Without
  // its reverse name the access server is never found: the session keeps
  // the cable's routes, and says so, while its look-ups wait on.
  if (peer.silentResolver) {
    ASSERT_TRUE(WaitFor([&] { return ProgramWindow("Orvandile") != kNoWindow; }, 60s, kLookEvery))
        << "no word of the server that could not be kept on the cable";
  } else {
    ASSERT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 60s, kLookEvery)) << RouteTo(kOutside);
  }
  // Calls made before the user's action are not the action's.
  std::set<std::string> before;
  if (peer.click != 0 && !peer.calls.empty()) before = PeerCalls(peer.calls);
  if (peer.click != 0) ClickControl(peer.click);
  if (peer.dialog != nullptr) {
    ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(ProgramWindow(peer.dialog)); }, 10s));
    // The keys go to the dialog once the window manager has made it active.
    ASSERT_TRUE(RunProgram(
        {"timeout", "10", "xdotool", "windowactivate", "--sync", std::to_string(ProgramWindow(peer.dialog))}));
    before = PeerCalls(peer.calls);
    ASSERT_TRUE(PressKeys(peer.keys));
  }
  if (!peer.calls.empty()) AwaitACallAndItsEnd(peer.calls, before);
  if (HasFatalFailure()) return;
  EXPECT_GT(SilencedPackets(), 0) << "the silent peer was never asked";
  kill(program_.pid(), SIGTERM);
  const std::optional<std::string> said = program_.ReadUntil("longest UI stall", 30s);
  ASSERT_TRUE(said) << "the program did not end";
  const std::optional<std::string> rest = program_.ReadUntil(" ms\n", 5s);
  ASSERT_TRUE(rest);
  const long longest = std::stol(*rest);
  std::printf("%s silent: longest UI stall %ld ms\n%s", peer.name, longest, said->c_str());
  RecordProperty("longest_stall_ms", std::to_string(longest));
  // The goal is 100 ms; a busy machine's scheduler alone can cost some of
  // that, a blocking call costs seconds.
  EXPECT_LT(longest, 1000) << *said;
}

INSTANTIATE_TEST_SUITE_P(Peers, ProgramStallTest, testing::ValuesIn(kSilentPeers),
                         [](const testing::TestParamInfo<SilentPeer>& param) { return param.param.name; });

}  // namespace
