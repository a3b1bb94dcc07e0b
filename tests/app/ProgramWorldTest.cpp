// The real program inside the testbed world's PC, its AOL client signed on
// through the real tunnel and the session set up by the program itself: what
// Kill AOL and Reset do to the PC's routes and to the supervisor.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/process/Process.h"
#include "tests/support/Command.h"
#include "tests/app/ProgramOnDesktop.h"
#include "tests/support/WaitFor.h"
#include "tests/testbed/support/World.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLookEvery = 200ms;
constexpr const char* kCableDefault = "default via 10.12.0.1 dev eth0";

class ProgramWorldTest : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    ProgramOnDesktop::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    ASSERT_TRUE(world_.Up(&why)) << why;
    setenv("AOLSIM_TUNNEL", "ac1.proxy.aol.com:5190", 1);
  }
  void TearDown() override {
    ProgramOnDesktop::TearDown();
    unsetenv("AOLSIM_TUNNEL");
    world_.Down();
  }

  // The program in the PC, without the right to set the clock, and its AOL
  // session up over the tunnel.
  void StartInPcSignedOn() {
    StartProgram(AolsimSettings(), world_.InPc({"setpriv", "--bounding-set", "-sys_time", "--"}));
    ASSERT_TRUE(WaitFor([&] { return !(adapter_ = world_.InterfaceWithAlias("AOL Adapter")).empty(); }, 30s,
                        kLookEvery))
        << "the AOL adapter did not come up";
  }
  std::string DefaultRoute() {
    const std::string routes = world_.RunInPc({"ip", "-4", "route", "show", "default"});
    return routes.substr(0, routes.find_last_not_of(" \n") + 1);
  }
  bool DefaultRouteThroughAol() { return DefaultRoute().find("dev " + adapter_) != std::string::npos; }
  bool DefaultRouteThroughCable() { return DefaultRoute().rfind(kCableDefault, 0) == 0; }
  // The session recognised, its addresses found and its routes set.
  void AwaitSessionRoutes() {
    ASSERT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 40s, kLookEvery))
        << "the session's routes were not set: " << DefaultRoute();
    EXPECT_NE(world_.RunInPc({"ip", "-4", "route", "show", "192.0.2.10"}).find("via 10.12.0.1"), std::string::npos)
        << "the access server stays on the cable";
  }

  World world_;
  std::string adapter_;
};

TEST_F(ProgramWorldTest, KillAolEndsAolAndGivesTheDefaultRouteBackToTheCable) {
  StartInPcSignedOn();
  AwaitSessionRoutes();
  const int aolsim = windows_->OwnerProcessId(AolFrame());
  ASSERT_GT(aolsim, 0);
  ClickControl(1032);  // Kill AOL
  EXPECT_TRUE(WaitFor([&] { return !ProcessExists(aolsim) && AolFrame() == kNoWindow; }, 10s));
  EXPECT_TRUE(WaitFor([&] { return DefaultRouteThroughCable(); }, 10s, kLookEvery)) << DefaultRoute();
  ClickControl(1010);  // Quitter: AOL was killed, no question
  EXPECT_EQ(ProgramExit(), 0);
}

TEST_F(ProgramWorldTest, ResetGivesTheRouteBackAndTheSupervisorRecognisesTheSessionAnew) {
  StartInPcSignedOn();
  AwaitSessionRoutes();
  ClickControl(1022);  // Reset
  EXPECT_TRUE(WaitFor([&] { return DefaultRouteThroughCable(); }, 10s, kLookEvery)) << DefaultRoute();
  // AOL is still connected: watched again from the start, the session is
  // recognised once more and set up again.
  EXPECT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 40s, kLookEvery)) << DefaultRoute();
  EXPECT_NE(AolFrame(), kNoWindow) << "AOL runs on";
}

// The window must answer while a server of the world says nothing: the
// program runs a session with its stall probe while one server (or the
// resolver) drops every packet sent to it.
struct SilentPeer {
  const char* name;
  std::vector<std::string> dropped;  // addresses of the world that never answer
  void (*adjust)(Settings&);
  int click = 0;                // the main window's control clicked once the session runs
  bool silentResolver = false;  // the access server's reverse name goes to a dropped resolver
  const char* dialog = nullptr;  // the caption of the dialog that click opens, typed into
  std::vector<std::string> keys = {};
};

const SilentPeer kSilentPeers[] = {
    {"MakersSite", {"203.0.113.80"}, [](Settings&) {}},
    {"ChatServer", {"203.0.113.81"}, [](Settings& s) { s.chatID = 7, s.chatConf = 0, s.chatNick = "jean"; }, 1056},
    // Registered from the chat account dialog: nick name, e-mail, old
    // password, then the new one twice, and OK.
    {"AccountServer", {"203.0.113.80"}, [](Settings& s) { s.chatNick = "jean"; }, 1056, false, "Options du chat ",
     {"Tab", "Tab", "Tab", "p", "w", "Tab", "p", "w", "Return"}},
    {"IspSite", {"203.0.113.82"}, [](Settings& s) { s.modemNumber = "0012345"; }},
    {"TimeServer", {"203.0.113.37"}, [](Settings& s) { s.hAtomUrl = "203.0.113.37", s.hAtomTime = 0; }},
    {"PingHost", {"203.0.113.7"}, [](Settings& s) { s.doPing = 1, s.pingTime = 0; }},
    {"ReverseLookUp", {"203.0.113.53"}, [](Settings&) {}, 0, true},
};

void PrintTo(const SilentPeer& peer, std::ostream* out) { *out << peer.name; }

class ProgramStallTest : public ProgramWorldTest, public testing::WithParamInterface<SilentPeer> {
 protected:
  std::string WorldNamespace(const std::string& role) { return std::string(getenv("ORV_WORLD")) + "-" + role; }

  void Silence(const std::vector<std::string>& addresses) {
    const std::string net = WorldNamespace("net");
    std::string rules = "table ip orvsilent {\n chain silence {\n  type filter hook prerouting priority -300;\n";
    for (const std::string& address : addresses) rules += "  ip daddr " + address + " drop\n";
    rules += " }\n}\n";
    const std::string file = registry_.folder() + "/silent.nft";
    std::ofstream(file) << rules;
    ASSERT_TRUE(RunProgram({"ip", "netns", "exec", net, "nft", "-f", file}));
  }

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
    setenv("AOLSIM_TUNNEL", "192.0.2.10:5190", 1);
  }
};

TEST_P(ProgramStallTest, TheWindowAnswersWhileAPeerIsSilent) {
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
  // The session's look-ups, fetches and timers run into the silence.
  ASSERT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 60s, kLookEvery)) << DefaultRoute();
  if (peer.click != 0) ClickControl(peer.click);
  if (peer.dialog != nullptr) {
    ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(ProgramWindow(peer.dialog)); }, 10s));
    std::this_thread::sleep_for(500ms);  // the window manager's focus
    ASSERT_TRUE(PressKeys(peer.keys));
  }
  std::this_thread::sleep_for(15s);  // longer than any one time-out of the program's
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
