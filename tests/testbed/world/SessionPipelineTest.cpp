// The session pipeline in the testbed world, from inside the PC: the
// supervisor signs aolsim on over the real tunnel, the discovery finds the
// access server by its reverse name, the session-up routes land in the
// kernel through the agent, a download moves the readouts as `ip -s link`
// counts it, the makers' site gives the public address through the tunnel,
// and the sign-off gives the default route back to the cable gateway.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "netinfo/Ipv4.h"
#include "session/AddressText.h"
#include "tests/testbed/world/SessionWorld.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// An address of the world's far side that serves the download.
constexpr const char* kDownloadHost = "203.0.113.90";
constexpr std::size_t kDownloadBytes = 600000;

long long Milliseconds(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// The routes that do not go through dev; the kernel makes and removes those
// of the AOL adapter with the adapter.
std::vector<std::string> RoutesBesides(const std::string& dev) {
  std::vector<std::string> kept;
  for (const std::string& r : Routes()) {
    if (dev.empty() || r.find("dev " + dev + " ") == std::string::npos) kept.push_back(r);
  }
  return kept;
}

// Bytes received and sent by one interface, as `ip -s link` counts them.
struct LinkBytes {
  uint64_t in = 0;
  uint64_t out = 0;
};

LinkBytes BytesOf(const std::string& dev) {
  const std::string json = RunCommand({"ip", "-s", "-j", "link", "show", "dev", dev}).output;
  const auto number = [&](const std::string& key) -> uint64_t {
    const auto at = json.find(key);
    return at == std::string::npos ? 0 : std::strtoull(json.c_str() + at + key.size(), nullptr, 10);
  };
  return {number("\"rx\":{\"bytes\":"), number("\"tx\":{\"bytes\":")};
}

// The counters of the card and of the adapter just before and just after
// one readout step: what the step read lies between the two.
struct Bracket {
  LinkBytes cardBefore, cardAfter, aolBefore, aolAfter;
};

// A figure of a readout text ("   1024.00K", " 55.00k").
double FigureOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orv-download-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

class SessionPipelineWorldTest : public SessionWorldTest {
 protected:
  void BeforeWindowStart() override {
    Timestamp(session_->Hooks().OnSessionRecognised, recognisedAt_, true);
    Timestamp(session_->Hooks().OnAddressesKnown, routesSetAt_, false);
  }

  void TearDown() override {
    download_.Stop();
    SessionWorldTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(downloadFolder_, ignored);
  }

  void WhileTicking() override {
    if (!discoveryDoneAt_ && session_->State().discoveryDone.Raised()) {
      discoveryDoneAt_ = Clock::now();
    }
  }

  // Notes when a hook ran: before it (the tick that runs it) or after it.
  static void Timestamp(std::function<void()>& hook, std::optional<Clock::time_point>& at, bool before) {
    hook = [inner = hook, &at, before] {
      if (before) at = Clock::now();
      inner();
      if (!before) at = Clock::now();
    };
  }

  std::string Shown(ReadoutDisplay display) const { return window_.shown.Shown(display); }

  Bracket ReadoutStep(const std::string& adapter) {
    Bracket b;
    b.cardBefore = BytesOf("eth0");
    b.aolBefore = BytesOf(adapter);
    session_->OnTimer(kReadoutTimer);
    b.cardAfter = BytesOf("eth0");
    b.aolAfter = BytesOf(adapter);
    return b;
  }

  // A web server on the world's far side, reached through the tunnel.
  void ServeDownload() {
    const std::string net = std::string(std::getenv("ORV_WORLD")) + "-net";
    ASSERT_TRUE(RunProgram({"ip", "-n", net, "addr", "add", std::string(kDownloadHost) + "/32", "dev", "lo"}));
    std::ofstream(downloadFolder_ + "/blob", std::ios::binary) << std::string(kDownloadBytes, 'x');
    ChildOptions options;
    options.pipeDescriptor = 1;
    std::string why;
    ASSERT_TRUE(download_.Start({"ip", "netns", "exec", net, "python3", "-u", "-m", "http.server", "80", "--bind",
                                 kDownloadHost, "--directory", downloadFolder_},
                                options, &why))
        << why;
    ASSERT_TRUE(download_.ReadUntil("Serving HTTP", 15s)) << "the download server did not start";
  }

  std::string downloadFolder_ = MakeFolder();
  ChildProgram download_;
  std::optional<Clock::time_point> recognisedAt_, routesSetAt_, discoveryDoneAt_;
};

TEST_F(SessionPipelineWorldTest, ASessionOverTheTunnelFromSignOnToSignOff) {
  const std::vector<std::string> before = RoutesButTheKernels();
  ASSERT_TRUE(TickUntil([&] { return routesSetAt_.has_value(); }, 60s)) << AolsimLog();
  const long long toRoutes = Milliseconds(*routesSetAt_ - *recognisedAt_);
  const long long toDiscovery = Milliseconds(*discoveryDoneAt_ - *recognisedAt_);
  std::printf("[ timing   ] sixth connected tick to routes set: %lld ms (discovery done after %lld ms)\n", toRoutes,
              toDiscovery);
  RecordProperty("sixth_tick_to_routes_ms", std::to_string(toRoutes));

  const std::string adapter = world_.InterfaceWithAlias("AOL Adapter");
  ASSERT_FALSE(adapter.empty());
  EXPECT_EQ(session_->Discovery().serverAddress, Ipv4Address(192, 0, 2, 10));
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10");
  const std::vector<std::string> up = Routes();
  EXPECT_TRUE(HasRouteStarting(up, "0.0.0.0/1 dev " + adapter)) << Join(up);
  EXPECT_TRUE(HasRouteStarting(up, "128.0.0.0/1 dev " + adapter)) << Join(up);
  EXPECT_TRUE(HasRouteStarting(up, "192.0.2.10 via 10.12.0.1 dev eth0")) << Join(up);
  EXPECT_TRUE(HasRouteStarting(up, "193.0.0.0/16 via 10.12.0.1 dev eth0")) << Join(up);
  EXPECT_TRUE(HasRouteStarting(up, "10.12.0.0/16 via 10.12.0.1 dev eth0")) << Join(up);
  EXPECT_TRUE(HasRouteStarting(up, "default via 10.12.0.1 dev eth0")) << "the cable's own stays: " << Join(up);

  // "/myip.php" through the tunnel: the access server's public address.
  ASSERT_TRUE(TickUntil([&] { return session_->State().sessionSeen == 1; }, 60s));
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "198. 51.100. 10");
  EXPECT_EQ(session_->Discovery().adapters.adapterAddress,
            *ParseDottedAddress(world_.AddressOf(adapter)))
      << "the default route's next hop stays the adapter's own address";

  // Five quiet steps fill the ring, then a download through the tunnel.
  ServeDownload();
  std::vector<Bracket> steps;
  for (int i = 0; i < 5; ++i) steps.push_back(ReadoutStep(adapter));
  HttpResponsePtr blob(HttpGet(std::string("http://") + kDownloadHost + "/blob", kNoChunkLimit, nullptr, http_));
  ASSERT_TRUE(blob);
  ASSERT_GE(static_cast<std::size_t>(blob->length), kDownloadBytes);
  steps.push_back(ReadoutStep(adapter));

  // The ring now holds the five steps after the first: what the adapter
  // counted between the first step's reading and the last one's.
  const Bracket& first = steps.front();
  const Bracket& last = steps.back();
  const double aolInLow = static_cast<double>(last.aolBefore.in - first.aolAfter.in);
  const double aolInHigh = static_cast<double>(last.aolAfter.in - first.aolBefore.in);
  ASSERT_FALSE(window_.shown.samples[ReadoutGraph::kReception].empty());
  const uint32_t received = window_.shown.samples[ReadoutGraph::kReception].back().first;
  EXPECT_GE(received, static_cast<uint32_t>(aolInLow / 10240)) << "KiB/s received through AOL";
  EXPECT_LE(received, static_cast<uint32_t>(aolInHigh / 10240));
  EXPECT_GE(received, kDownloadBytes / 10240) << "the download shows in the reception graph";
  const double aolLow = static_cast<double>(last.aolBefore.in + last.aolBefore.out - first.aolAfter.in -
                                            first.aolAfter.out);
  const double aolHigh = static_cast<double>(last.aolAfter.in + last.aolAfter.out - first.aolBefore.in -
                                             first.aolBefore.out);
  const double throughput = FigureOf(Shown(ReadoutDisplay::kThroughput));
  EXPECT_GE(throughput, aolLow / 10240 - 0.005) << Shown(ReadoutDisplay::kThroughput);
  EXPECT_LE(throughput, aolHigh / 10240 + 0.005) << Shown(ReadoutDisplay::kThroughput);

  // The card's total and the losses, from the counters as the last step read them.
  const double cardLow = static_cast<double>(last.cardBefore.in + last.cardBefore.out);
  const double cardHigh = static_cast<double>(last.cardAfter.in + last.cardAfter.out);
  const double total = FigureOf(Shown(ReadoutDisplay::kCounter));
  EXPECT_GE(total, cardLow / 1024 - 0.005) << Shown(ReadoutDisplay::kCounter);
  EXPECT_LE(total, cardHigh / 1024 + 0.005) << Shown(ReadoutDisplay::kCounter);
  const double losses = FigureOf(Shown(ReadoutDisplay::kLoss));
  EXPECT_GE(losses, (cardLow - static_cast<double>(last.aolAfter.in + last.aolAfter.out)) / 1024 - 0.005);
  EXPECT_LE(losses, (cardHigh - static_cast<double>(last.aolBefore.in + last.aolBefore.out)) / 1024 + 0.005);
  EXPECT_GT(losses, 0) << "the tunnel's own framing crosses the card, not the adapter";

  // aolsim signs off: the routes are as they were.
  ASSERT_FALSE(processes_.started.empty());
  kill(processes_.started.back(), SIGUSR1);
  ASSERT_TRUE(TickUntil([&] { return session_->State().sessionActive == 0; }, 30s)) << AolsimLog();
  EXPECT_EQ(RoutesButTheKernels(), before);
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "---.---.---.---");
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "---.---.---.---");
}

TEST_F(SessionPipelineWorldTest, InPhoneModemModeNoRouteIsTouched) {
  Config().rtc = 1;
  const std::vector<std::string> before = Routes();
  ASSERT_TRUE(TickUntil([&] { return session_->State().sessionSeen == 1; }, 60s)) << AolsimLog();
  const std::string adapter = world_.InterfaceWithAlias("AOL Adapter");
  ASSERT_FALSE(adapter.empty());
  EXPECT_EQ(RoutesBesides(adapter), before);
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10");
  // The site is asked over the cable: it sees the card's address.
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), " 10. 12.  0.  2");

  kill(processes_.started.back(), SIGUSR1);
  ASSERT_TRUE(TickUntil([&] { return session_->State().sessionActive == 0; }, 30s)) << AolsimLog();
  EXPECT_EQ(RoutesBesides(adapter), before);
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10") << "the readouts keep their texts";
}

}  // namespace
