// Whole sessions on real routing tables, each in a network namespace of its
// own: a PC with its cable card, a second card (a laptop's Wi-Fi), a VPN's
// tun and AOL's adapter, and the routes of one table from the field. The
// session is set up with the program's own functions in the main window's
// order (the interface table, the first run's card or the stored one, the
// adapter choice, the session-up plan), every lookup of the world checked
// while it runs, then ended in one of the ways a session ends. Afterwards
// `ip -4/-6 route show table all` must read as before, but for the kernel's
// own routes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "netinfo/MibAgent.h"
#include "netinfo/RouteReader.h"
#include "netinfo/RouteWatch.h"
#include "netinfo/RouteWriter.h"
#include "session/AdapterChoice.h"
#include "session/CableCardChoice.h"
#include "session/InterfaceArray.h"
#include "session/MainCommands.h"
#include "session/PlanOptions.h"
#include "session/SessionSetup.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/SessionParts.h"
#include "tests/support/Command.h"
#include "tests/support/RouteTables.h"

namespace {

using Argv = std::vector<std::string>;

const uint32_t kServer = Ipv4Address(192, 0, 2, 10);
// Addresses of the world across the whole space, and the server's.
const char* const kOutside[] = {"1.1.1.1", "100.64.0.9", "130.1.2.3", "203.0.113.7", "223.1.1.1"};

std::string Ip(const Argv& argv) {
  const CommandResult r = RunCommand(argv, {.errorsInOutput = false});
  std::string line;
  for (const auto& a : argv) line += a + " ";
  EXPECT_EQ(r.exitCode, 0) << line << r.output;
  return r.output;
}

std::string Tables() { return TablesButTheKernels(Ip); }

std::string RouteTo(const char* address) { return Ip({"ip", "-4", "route", "get", address}); }

int OpenTun(const char* name) {
  const int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  ifreq ifr{};
  ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
  if (ioctl(fd, TUNSETIFF, &ifr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

struct Table {
  const char* name;
  std::vector<Argv> routes;  // besides the links' own
  const char* card;          // the stored choice; none on a first run
  bool routeLocal = false;
};

const Argv kCableDefault = {"ip", "route", "add", "default", "via", "10.12.0.1", "dev", "eth0"};
Argv Default(const char* gateway, const char* device, const char* metric) {
  return {"ip", "route", "add", "default", "via", gateway, "dev", device, "metric", metric};
}
const Argv kMultipath = {"ip",      "route", "add",     "default", "nexthop", "via",         "10.12.0.1",
                         "dev",     "eth0",  "nexthop", "via",     "192.168.5.1", "dev", "wlan0"};

const Table kTables[] = {
    {"OnlyTheCable", {kCableDefault}, nullptr},
    {"CableAt100WifiAt600", {Default("10.12.0.1", "eth0", "100"), Default("192.168.5.1", "wlan0", "600")}, nullptr},
    {"CableAt700BehindWifiAt600", {Default("10.12.0.1", "eth0", "700"), Default("192.168.5.1", "wlan0", "600")},
     "eth0"},
    {"AVpnsDefaultAt50",
     {Default("10.12.0.1", "eth0", "100"), Default("192.168.5.1", "wlan0", "600"),
      {"ip", "route", "add", "default", "dev", "tun0", "metric", "50"}},
     "eth0"},
    {"AVpnsHalves",
     {Default("10.12.0.1", "eth0", "100"), {"ip", "route", "add", "0.0.0.0/1", "dev", "tun0"},
      {"ip", "route", "add", "128.0.0.0/1", "dev", "tun0"}},
     "eth0"},
    {"MultipathTheCableChosen", {kMultipath}, "eth0"},
    {"MultipathTheWifiChosen", {kMultipath}, "wlan0"},
    {"ADhcpClientsRoute",
     {{"ip", "route", "add", "default", "via", "10.12.0.1", "dev", "eth0", "proto", "dhcp", "src", "10.12.0.2",
       "metric", "100"}},
     nullptr},
    {"RouteLocal", {kCableDefault}, "eth0", true},
};

void PrintTo(const Table& table, std::ostream* out) { *out << table.name; }

enum class End { kSignOff, kKillAol, kReset, kSigterm, kKilledWhileAolRuns, kKilledAndAolGone };
struct SessionEnd {
  End end;
  const char* name;
};
void PrintTo(const SessionEnd& end, std::ostream* out) { *out << end.name; }

const SessionEnd kEnds[] = {{End::kSignOff, "SignOff"},
             {End::kKillAol, "KillAol"},
             {End::kReset, "Reset"},
             {End::kSigterm, "Sigterm"},
             {End::kKilledWhileAolRuns, "KilledThenStartedWhileAolRuns"},
             {End::kKilledAndAolGone, "KilledThenStartedAfterAol"}};

// One run of the program's session part: its store is the test's, its
// kernel the namespace's.
struct ProgramRun : SessionParts {
  explicit ProgramRun(const Table& table) {
    settings.routeLocal = table.routeLocal;
    world.StartAol();
  }
  ~ProgramRun() { MibClose(mib); }

  // The window's start and the session's recognition, as the main window runs them.
  bool Start(const Table& table) {
    if (MibOpen(mib, AGENT_PATH) != 1) return false;
    RefreshInterfaceArray(mib, discovery.interfaces);
    settings.cardSelected = -1;
    if (table.card) {
      for (std::size_t i = 0; i < discovery.interfaces.size(); ++i) {
        if (std::strcmp(discovery.interfaces[i].description, table.card) == 0) settings.cardSelected = int(i);
      }
    } else {
      std::vector<RouteRow> kernel;
      reader.ReadMainRoutes(kernel);
      settings.cardSelected = FirstRunCableCard(mib, discovery.interfaces, kernel, settings.AolString(kAolAdapterName));
    }
    SelectAdapters(mib, discovery.interfaces, settings.AolString(kAolAdapterName), settings.cardSelected,
                   discovery.adapters);
    routes.RecoverAtStart();
    return true;
  }
  bool SessionUp() {
    discovery.serverAddress = kServer;
    return routes.ApplySessionUpPlan(SessionRouteInputsOf(discovery, settings.cardSelected, PlanOptionsOf(settings)));
  }
  std::string CardName() const {
    const int card = settings.cardSelected;
    return card >= 0 && card < int(discovery.interfaces.size()) ? discovery.interfaces[std::size_t(card)].description : "";
  }

  MibAgent mib;
  DiscoveryResults discovery;
  KernelRouteReader reader;
  KernelRouteWriter writer;
  CableGateway gateway;
  RecordingNotices notices;
  SessionRoutes routes{reader, writer, gateway, notices};
  SessionHooks hooks;
  SessionSupervisor supervisor{Context(), hooks};
  MainCommands commands{Context(), supervisor, routes};
};

class SessionRoutesKernelTest : public testing::TestWithParam<std::tuple<Table, SessionEnd>> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a private network namespace";
    ASSERT_EQ(unshare(CLONE_NEWNET), 0) << std::strerror(errno);
    for (const Argv& argv : std::vector<Argv>{
             {"ip", "link", "set", "lo", "up"},
             {"ip", "link", "add", "eth0", "type", "veth", "peer", "name", "eth0p"},
             {"ip", "link", "add", "wlan0", "type", "veth", "peer", "name", "wlan0p"},
             {"ip", "addr", "add", "10.12.0.2/16", "dev", "eth0"},
             {"ip", "addr", "add", "2001:db8:12::2/64", "dev", "eth0", "nodad"},
             {"ip", "addr", "add", "192.168.5.9/24", "dev", "wlan0"}}) {
      Ip(argv);
    }
    vpn_ = OpenTun("tun0");
    aol_ = OpenTun("aol0");
    ASSERT_GE(vpn_, 0);
    ASSERT_GE(aol_, 0);
    for (const Argv& argv : std::vector<Argv>{
             {"ip", "addr", "add", "10.8.0.2/24", "dev", "tun0"},
             {"ip", "link", "set", "aol0", "alias", "AOL Adapter"},
             {"ip", "addr", "add", "10.200.0.5", "peer", "10.200.0.1", "dev", "aol0"}}) {
      Ip(argv);
    }
    for (const char* link : {"eth0p", "eth0", "wlan0p", "wlan0", "tun0", "aol0"}) Ip({"ip", "link", "set", link, "up"});
    Ip({"ip", "-6", "route", "add", "default", "via", "2001:db8:12::1", "dev", "eth0"});
    for (const Argv& argv : table().routes) Ip(argv);
    before_ = Tables();
  }
  void TearDown() override {
    if (aol_ >= 0) close(aol_);
    if (vpn_ >= 0) close(vpn_);
  }

  const Table& table() const { return std::get<0>(GetParam()); }
  End end() const { return std::get<1>(GetParam()).end; }
  // AOL's end takes its adapter, and the adapter's routes, with it.
  void AdapterGoes() {
    if (aol_ >= 0) close(aol_);
    aol_ = -1;
  }

  // While the session runs: the world through AOL's adapter, the access
  // server through the card, as the kernel itself looks them up.
  void ExpectTheSessionLeads(const std::string& card) {
    for (const char* address : kOutside) EXPECT_NE(RouteTo(address).find("dev aol0"), std::string::npos) << RouteTo(address);
    EXPECT_NE(RouteTo("192.0.2.10").find("dev " + card), std::string::npos) << RouteTo("192.0.2.10");
  }

  // The program in a process of its own: up, then told it is up; on SIGTERM
  // it ends the user's session as the program does.
  pid_t StartProgramProcess() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      sigset_t term;
      sigemptyset(&term);
      sigaddset(&term, SIGTERM);
      sigprocmask(SIG_BLOCK, &term, nullptr);
      ProgramRun program(table());
      const bool up = program.Start(table()) && program.SessionUp();
      const char said = up ? 'u' : 'x';
      if (write(ready[1], &said, 1) != 1 || !up) _exit(2);
      int signal = 0;
      sigwait(&term, &signal);
      program.commands.EndOfUserSession();
      _exit(program.routes.Journal().Empty() ? 0 : 3);
    }
    close(ready[1]);
    char said = 0;
    const bool up = read(ready[0], &said, 1) == 1 && said == 'u';
    close(ready[0]);
    EXPECT_TRUE(up) << "the program's session did not come up";
    return pid;
  }
  int Exit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  TempRegistry registry_;
  int vpn_ = -1, aol_ = -1;
  std::string before_;
};

TEST_P(SessionRoutesKernelTest, TheTablesAfterTheSessionAreTheTablesBefore) {
  if (end() == End::kSigterm || end() == End::kKilledWhileAolRuns || end() == End::kKilledAndAolGone) {
    const pid_t program = StartProgramProcess();
    ASSERT_GT(program, 0);
    ExpectTheSessionLeads(table().card ? table().card : "eth0");
    if (end() == End::kSigterm) {
      kill(program, SIGTERM);
      EXPECT_EQ(Exit(program), 0) << "the journal emptied";
      AdapterGoes();
    } else {
      kill(program, SIGKILL);
      EXPECT_EQ(Exit(program), -SIGKILL);
      EXPECT_NE(RouteTo("203.0.113.7").find("dev aol0"), std::string::npos) << "the killed program's routes stay";
      if (end() == End::kKilledAndAolGone) AdapterGoes();
      ProgramRun next(table());
      ASSERT_TRUE(next.Start(table()));
      if (end() == End::kKilledWhileAolRuns) {
        // The new run recognises the session that went on, then AOL signs off.
        ExpectTheSessionLeads(next.CardName());
        ASSERT_TRUE(next.SessionUp());
        ExpectTheSessionLeads(next.CardName());
        AdapterGoes();
        next.routes.ApplySessionDownPlan();
      }
      EXPECT_TRUE(next.routes.Journal().Empty());
    }
  } else {
    ProgramRun program(table());
    ASSERT_TRUE(program.Start(table()));
    const std::string card = program.CardName();
    EXPECT_EQ(card, table().card ? table().card : "eth0") << "the first run's card";
    ASSERT_TRUE(program.SessionUp()) << Tables();
    ExpectTheSessionLeads(card);
    EXPECT_EQ(program.notices.told, std::vector<std::string>{kIpv6Text}) << "the PC's IPv6 default route";
    switch (end()) {
      case End::kSignOff:
        AdapterGoes();
        program.routes.ApplySessionDownPlan();
        break;
      case End::kKillAol:
        program.commands.KillAol();
        AdapterGoes();
        break;
      case End::kReset: program.commands.Reset(); break;
      default: break;
    }
    EXPECT_TRUE(program.routes.Journal().Empty());
  }
  EXPECT_EQ(Tables(), before_);
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionRoutesKernelTest, testing::Combine(testing::ValuesIn(kTables), testing::ValuesIn(kEnds)),
                         [](const testing::TestParamInfo<std::tuple<Table, SessionEnd>>& each) {
                           return std::string(std::get<0>(each.param).name) + "_" + std::get<1>(each.param).name;
                         });

// While the session runs, the kernel's notifications bring its routes back
// to the lead: a VPN comes up with its own pair of halves, then someone
// removes the server's route. Afterwards the VPN's routes are as it made them.
class SessionRoutesWatchTest : public SessionRoutesKernelTest {};

TEST_P(SessionRoutesWatchTest, TheLeadIsSetAgainWhenTakenBack) {
  ProgramRun program(table());
  ASSERT_TRUE(program.Start(table()));
  RouteWatch watch;
  ASSERT_TRUE(watch.Valid());
  ASSERT_TRUE(program.SessionUp());
  watch.Drain();
  const auto heard = [&] {
    EXPECT_TRUE(watch.Drain()) << "no notification";
    program.routes.OnRoutesChanged(std::chrono::steady_clock::now());
  };
  Ip({"ip", "route", "add", "0.0.0.0/1", "dev", "tun0"});
  Ip({"ip", "route", "add", "128.0.0.0/1", "dev", "tun0"});
  heard();
  ExpectTheSessionLeads("eth0");
  Ip({"ip", "route", "del", "192.0.2.10/32"});
  heard();
  ExpectTheSessionLeads("eth0");
  AdapterGoes();
  program.routes.ApplySessionDownPlan();
  EXPECT_EQ(Tables().find("proto 79"), std::string::npos) << "no route of the session's is left: " << Tables();
  EXPECT_NE(Tables().find("default via 10.12.0.1 dev eth0 metric 100"), std::string::npos) << Tables();
  EXPECT_NE(Tables().find("0.0.0.0/1 dev tun0"), std::string::npos) << "the VPN's own stay";
}

INSTANTIATE_TEST_SUITE_P(Watch, SessionRoutesWatchTest,
                         testing::Combine(testing::Values(kTables[1]), testing::Values(kEnds[0])),
                         [](const testing::TestParamInfo<std::tuple<Table, SessionEnd>>& each) {
                           return std::string(std::get<0>(each.param).name);
                         });

// What the session's watch hears: a route changed, a rule added, nothing
// more to read.
TEST(RouteWatchTest, HearsRouteChangesInItsNamespace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a private network namespace";
  ASSERT_EQ(unshare(CLONE_NEWNET), 0);
  Ip({"ip", "link", "set", "lo", "up"});
  Ip({"ip", "link", "add", "eth0", "type", "veth", "peer", "name", "eth0p"});
  Ip({"ip", "addr", "add", "10.12.0.2/16", "dev", "eth0"});
  Ip({"ip", "link", "set", "eth0", "up"});
  RouteWatch watch;
  ASSERT_TRUE(watch.Valid());
  watch.Drain();
  EXPECT_FALSE(watch.Drain()) << "nothing new";
  Ip({"ip", "route", "add", "203.0.113.0/24", "via", "10.12.0.1"});
  EXPECT_TRUE(watch.Drain());
  EXPECT_FALSE(watch.Drain());
  Ip({"ip", "rule", "add", "priority", "100", "table", "100"});
  EXPECT_TRUE(watch.Drain());
  Ip({"ip", "link", "set", "eth0", "down"});  // its routes go without a route notification of their own
  EXPECT_TRUE(watch.Drain());
}

}  // namespace
