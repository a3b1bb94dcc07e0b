// The session's routes over the kernel, in a private network namespace whose
// main table holds the cable's default route and 20 other routes: one route
// notification handled (the socket drained, the table read, the plan found
// whole), the session-up plan decided on that table, and the whole session
// up and down through the kernel with the journal in a store on /tmp.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "agent/RouteNetlink.h"
#include "netinfo/RouteReader.h"
#include "netinfo/RouteWatch.h"
#include "netinfo/RouteWriter.h"
#include "session/SessionRoutes.h"

namespace {

constexpr int kOtherRoutes = 20;

bool Sh(const std::string& command) { return std::system(command.c_str()) == 0; }

// The PC of the session: made once, kept for every benchmark of the run.
bool EnterSessionWorld() {
  static int state = 0;  // 0 not tried, 1 made, -1 failed
  if (state != 0) return state == 1;
  state = -1;
  if (geteuid() != 0 || unshare(CLONE_NEWNET) != 0) return false;
  static const std::string store = "/tmp/orv-routes-bench-" + std::to_string(getpid()) + ".sqlite3";
  setenv("ORVANDILE_REGISTRY", store.c_str(), 1);
  if (!Sh("ip link set lo up && ip link add eth0 type veth peer name eth0p && ip link set eth0p up && "
          "ip addr add 10.12.0.2/16 dev eth0 && ip link set eth0 up && "
          "ip route add default via 10.12.0.1 dev eth0 metric 100")) {
    return false;
  }
  for (int i = 0; i < kOtherRoutes; ++i) {
    const std::string to = "198.51." + std::to_string(100 + i / 10) + "." + std::to_string(i % 10 * 16) + "/28";
    if (!Sh("ip route add " + to + " via 10.12.0." + std::to_string(10 + i) + " dev eth0")) return false;
  }
  static const int tun = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  ifreq ifr{};
  ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::strcpy(ifr.ifr_name, "aol0");
  if (tun < 0 || ioctl(tun, TUNSETIFF, &ifr) != 0) return false;
  if (!Sh("ip addr add 10.200.0.5 peer 10.200.0.1 dev aol0 && ip link set aol0 up")) return false;
  state = 1;
  return true;
}

SessionRouteInputs Inputs() {
  SessionRouteInputs in;
  in.serverAddress = Ipv4Address(192, 0, 2, 10);
  in.cableGateway = Ipv4Address(10, 12, 0, 1);
  in.cableInterface = static_cast<int32_t>(if_nametoindex("eth0"));
  in.adapterInterface = static_cast<int32_t>(if_nametoindex("aol0"));
  in.adapterAddress = Ipv4Address(10, 200, 0, 5);
  return in;
}

struct Quiet final : RouteNotices {
  void Tell(const std::string&) override {}
};

struct Session {
  KernelRouteReader reader;
  KernelRouteWriter writer;
  CableGateway gateway;
  Quiet notices;
  SessionRoutes routes{reader, writer, gateway, notices};
};

void BM_OneRouteNotificationHandled(benchmark::State& state) {
  if (!EnterSessionWorld()) {
    state.SkipWithError("needs root for a private network namespace");
    return;
  }
  Session session;
  RouteWatch watch;
  if (!watch.Valid() || !session.routes.ApplySessionUpPlan(Inputs())) {
    state.SkipWithError("the session's routes did not go in");
    return;
  }
  RouteRow other;
  other.destination = Ipv4Address(203, 0, 113, 0);
  other.prefixLength = 24;
  other.gateway = Ipv4Address(10, 12, 0, 9);
  other.protocol = 4;  // static, someone else's
  bool present = false;
  watch.Drain();
  for (auto _ : state) {
    state.PauseTiming();
    // Someone else's route comes or goes: one notification waits.
    present ? DeleteKernelRoute(other) : AddKernelRoute(other, false);
    present = !present;
    state.ResumeTiming();
    if (watch.Drain()) session.routes.OnRoutesChanged(std::chrono::steady_clock::now());
  }
  if (present) DeleteKernelRoute(other);
  session.routes.ApplySessionDownPlan();
}
BENCHMARK(BM_OneRouteNotificationHandled)->Unit(benchmark::kMicrosecond);

void BM_SessionUpPlanDecidedWith20OtherRoutes(benchmark::State& state) {
  if (!EnterSessionWorld()) {
    state.SkipWithError("needs root for a private network namespace");
    return;
  }
  std::vector<RouteRow> table;
  ReadKernelRoutes(table, false);
  const SessionRouteInputs in = Inputs();
  for (auto _ : state) benchmark::DoNotOptimize(PlanSessionRoutes(table, in));
  state.counters["routes"] = static_cast<double>(table.size());
}
BENCHMARK(BM_SessionUpPlanDecidedWith20OtherRoutes)->Unit(benchmark::kMicrosecond);

// Up: the table read, the plan, three routes each journalled in the store
// then made; down: three removed, the journal emptied.
void BM_SessionUpAndDownThroughTheKernelWith20OtherRoutes(benchmark::State& state) {
  if (!EnterSessionWorld()) {
    state.SkipWithError("needs root for a private network namespace");
    return;
  }
  Session session;
  for (auto _ : state) {
    session.routes.ApplySessionUpPlan(Inputs());
    session.routes.ApplySessionDownPlan();
  }
}
BENCHMARK(BM_SessionUpAndDownThroughTheKernelWith20OtherRoutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
