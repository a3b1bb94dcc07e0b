// MibReadInterfaces against one raw rtnetlink link dump, for 4 and 64
// interfaces (loopback, veth pairs, a tun device) in a private network namespace.

#include <benchmark/benchmark.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netlink/netlink.h>
#include <netlink/route/link.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/support/InterfaceWorld.h"
#include "netinfo/InterfaceTable.h"

namespace {

// One RTM_GETLINK dump on a fresh socket, as the agent does per walk.
int RawLinkDump() {
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return -1;
  struct {
    nlmsghdr header;
    ifinfomsg body;
  } request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = RTM_GETLINK;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body.ifi_family = AF_UNSPEC;
  int links = 0;
  if (send(fd, &request, sizeof request, 0) == static_cast<ssize_t>(sizeof request)) {
    static char buffer[1 << 16];
    bool done = false;
    while (!done) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      int left = static_cast<int>(n);
      for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
          done = true;
          break;
        }
        if (h->nlmsg_type == RTM_NEWLINK) ++links;
      }
    }
  }
  close(fd);
  return links;
}

bool Prepare(benchmark::State& state, int interfaces) {
  if (!EnterWorldOf(interfaces)) {
    state.SkipWithError("needs root for a private network namespace with its interfaces");
    return false;
  }
  if (OpenAgent() == nullptr) {
    state.SkipWithError("the agent module did not open");
    return false;
  }
  return true;
}

void BM_RawLinkDump(benchmark::State& state) {
  const int interfaces = static_cast<int>(state.range(0));
  if (!Prepare(state, interfaces)) return;
  for (auto _ : state) benchmark::DoNotOptimize(RawLinkDump());
  state.SetComplexityN(interfaces);
}

// The agent's own dump, through libnl, without the walk.
void BM_LibnlLinkCache(benchmark::State& state) {
  const int interfaces = static_cast<int>(state.range(0));
  if (!Prepare(state, interfaces)) return;
  for (auto _ : state) {
    nl_sock* sock = nl_socket_alloc();
    nl_connect(sock, NETLINK_ROUTE);
    nl_cache* cache = nullptr;
    rtnl_link_alloc_cache(sock, AF_UNSPEC, &cache);
    benchmark::DoNotOptimize(cache);
    nl_cache_free(cache);
    nl_socket_free(sock);
  }
}

void BM_MibReadInterfaces(benchmark::State& state) {
  const int interfaces = static_cast<int>(state.range(0));
  if (!Prepare(state, interfaces)) return;
  std::vector<InterfaceEntry> table(static_cast<size_t>(interfaces));
  for (auto _ : state) benchmark::DoNotOptimize(MibReadInterfaces(*OpenAgent(), table.data(), interfaces));
  state.SetComplexityN(interfaces);
}

// Both in turn, so that the ratio comes from the same moments.
void BM_MibReadToRawDumpRatio(benchmark::State& state) {
  const int interfaces = static_cast<int>(state.range(0));
  if (!Prepare(state, interfaces)) return;
  std::vector<InterfaceEntry> table(static_cast<size_t>(interfaces));
  using Clock = std::chrono::steady_clock;
  Clock::duration raw{}, mib{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(RawLinkDump());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(MibReadInterfaces(*OpenAgent(), table.data(), interfaces));
    const auto t2 = Clock::now();
    raw += t1 - t0;
    mib += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_us"] = std::chrono::duration<double, std::micro>(raw).count() / n;
  state.counters["mib_us"] = std::chrono::duration<double, std::micro>(mib).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(mib).count() / std::chrono::duration<double>(raw).count();
}

}  // namespace

BENCHMARK(BM_RawLinkDump)->Arg(4)->Arg(64)->Complexity(benchmark::oN);
BENCHMARK(BM_LibnlLinkCache)->Arg(4)->Arg(64);
BENCHMARK(BM_MibReadInterfaces)->Arg(4)->Arg(64)->Complexity(benchmark::oN);
BENCHMARK(BM_MibReadToRawDumpRatio)->Arg(4)->Arg(64)->UseManualTime();

BENCHMARK_MAIN();
