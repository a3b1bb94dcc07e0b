// HttpGet against libcurl, both fetching pages from nginx on loopback in the
// same run, one new connection per fetch for both:
//   repeat    one fetch per iteration, of a 20 KiB and of a 1 MiB page;
//   sequence  200 fetches of the 1 MiB page one after another in a new
//             process, with the page faults each fetch costs;
//   fresh     one fetch of the 1 MiB page in a new process each time.
// The new processes keep the allocator's state out of it: what one case
// leaves in this process's heap does not help or hinder another.
// Prints how HttpGet's median time compares with libcurl's in each case. Runs
// in a private network namespace of its own, as nginx listens on port 80.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/http/NginxServer.h"
#include "http/HttpGet.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateNetwork.h"

namespace {

constexpr char kAddress[] = "127.0.0.2";
constexpr int kRepetitions = 5;
constexpr int kSequence = 200;
constexpr int kFreshProcesses = 40;
constexpr int kSequenceProcesses = 3;
constexpr char kFetchInFreshProcess[] = "--fetch-in-fresh-process";

struct Page {
  const char* label;
  const char* path;
  std::size_t bodySize;
};
constexpr Page kSmall{"20KiB", "/page20k.html", 20 * 1024};
constexpr Page kLarge{"1MiB", "/page1m.html", 1024 * 1024};

std::string PageBody(std::size_t bodySize) {
  const std::string end = "</html>\n";
  std::string body = "<html><body>\n";
  for (int line = 0; body.size() + end.size() < bodySize; ++line) {
    body += "<p>ligne " + std::to_string(line) + " du compteur</p>\n";
  }
  body.resize(bodySize - end.size(), '\n');
  return body + end;
}

std::string UrlOf(const Page& page) { return std::string("http://") + kAddress + page.path; }

// One fetch each way; false when the whole page did not come.
class HttpGetFetcher {
 public:
  HttpGetFetcher() { options_.cache = &cache_; }
  bool Fetch(const std::string& url, std::size_t bodySize) {
    HttpResponsePtr response(HttpGet(url, kNoChunkLimit, nullptr, options_));
    benchmark::DoNotOptimize(response.get());
    return response != nullptr && static_cast<std::size_t>(response->length) > bodySize;
  }

 private:
  HostAddressCache cache_;
  HttpGetOptions options_;
};

std::size_t AppendToString(char* bytes, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(bytes, size * count);
  return size * count;
}

class CurlFetcher {
 public:
  CurlFetcher() : curl_(curl_easy_init(), curl_easy_cleanup) {
    curl_easy_setopt(curl_.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_.get(), CURLOPT_USERAGENT, kDefaultUserAgent);
    curl_easy_setopt(curl_.get(), CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl_.get(), CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl_.get(), CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(curl_.get(), CURLOPT_WRITEDATA, &body_);
  }
  bool Fetch(const std::string& url, std::size_t bodySize) {
    body_.clear();
    curl_easy_setopt(curl_.get(), CURLOPT_URL, url.c_str());
    const bool fetched = curl_easy_perform(curl_.get()) == CURLE_OK && body_.size() == bodySize;
    benchmark::DoNotOptimize(body_.data());
    return fetched;
  }

 private:
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl_;
  std::string body_;
};

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

template <class Fetcher>
void Repeat(benchmark::State& state, const Page& page) {
  Fetcher fetcher;
  const std::string url = UrlOf(page);
  const long faultsBefore = MinorFaults();
  for (auto _ : state) {
    if (!fetcher.Fetch(url, page.bodySize)) {
      state.SkipWithError("no whole page");
      return;
    }
  }
  state.counters["faults/fetch"] =
      static_cast<double>(MinorFaults() - faultsBefore) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.bodySize));
}

// The child's side: the fetches' own time in nanoseconds and the page faults
// they cost, on its standard output. libcurl's process-wide set-up comes
// first, as a program does it once at start.
template <class Fetcher>
bool FetchInThisProcess(int fetches, const std::string& url, std::size_t bodySize) {
  const long faultsBefore = MinorFaults();
  const auto start = std::chrono::steady_clock::now();
  Fetcher fetcher;
  bool fetched = true;
  for (int i = 0; i < fetches && fetched; ++i) fetched = fetcher.Fetch(url, bodySize);
  const auto spent = std::chrono::steady_clock::now() - start;
  std::printf("%lld %ld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()),
              MinorFaults() - faultsBefore);
  return fetched;
}

int FetchInFreshProcess(const std::string& client, int fetches, const std::string& url, std::size_t bodySize) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const bool fetched = client == "HttpGet" ? FetchInThisProcess<HttpGetFetcher>(fetches, url, bodySize)
                                           : FetchInThisProcess<CurlFetcher>(fetches, url, bodySize);
  return fetched ? 0 : 1;
}

// Each iteration a new process that makes `fetches` fetches.
void Fresh(benchmark::State& state, const std::string& client, int fetches, const Page& page) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  long faults = 0;
  for (auto _ : state) {
    const CommandResult r = RunCommand(
        {self, kFetchInFreshProcess, client, std::to_string(fetches), UrlOf(page), std::to_string(page.bodySize)},
        {.errorsInOutput = false});
    long long nanoseconds = 0;
    long childFaults = 0;
    if (r.exitCode != 0 || std::sscanf(r.output.c_str(), "%lld %ld", &nanoseconds, &childFaults) != 2) {
      state.SkipWithError("no whole page in the new process");
      return;
    }
    state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
    faults += childFaults;
  }
  state.counters["faults/fetch"] = static_cast<double>(faults) / static_cast<double>(state.iterations() * fetches);
}

// Prints as usual and keeps each benchmark's median real time, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
      if (usable && !run.error_occurred) realTimes_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void PrintRatio(const std::string& ours, const std::string& theirs) const {
    const auto a = realTimes_.find(ours);
    const auto b = realTimes_.find(theirs);
    if (a != realTimes_.end() && b != realTimes_.end()) {
      std::printf("%-24s / %-24s (median real time) = %.3f\n", ours.c_str(), theirs.c_str(), a->second / b->second);
    }
  }

 private:
  std::map<std::string, double> realTimes_;
};

// Real time, or the time the run reports itself.
benchmark::internal::Benchmark* Register(const std::string& name, std::function<void(benchmark::State&)> run,
                                         bool manualTime = false) {
  auto* registered = benchmark::RegisterBenchmark(name.c_str(), std::move(run));
  if (manualTime) {
    registered->UseManualTime();
  } else {
    registered->UseRealTime();
  }
  return registered->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == kFetchInFreshProcess) {
    return FetchInFreshProcess(argv[2], std::stoi(argv[3]), argv[4], std::stoul(argv[5]));
  }

  const std::string failure = EnterPrivateNetwork();
  if (!failure.empty()) {
    std::fprintf(stderr, "http_get_benchmark: skipped: %s\n", failure.c_str());
    return 0;
  }
  const NginxServer nginx(kAddress, {{kSmall.path, PageBody(kSmall.bodySize)}, {kLarge.path, PageBody(kLarge.bodySize)}});
  if (!nginx.Running()) {
    std::fprintf(stderr, "http_get_benchmark: %s\n", nginx.Failure().c_str());
    return 1;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"repeat/HttpGet/20KiB", "repeat/libcurl/20KiB"},
      {"repeat/HttpGet/1MiB", "repeat/libcurl/1MiB"},
      {"sequence/HttpGet/1MiB", "sequence/libcurl/1MiB"},
      {"fresh/HttpGet/1MiB", "fresh/libcurl/1MiB"}};
  for (const Page* page : {&kSmall, &kLarge}) {
    Register(std::string("repeat/HttpGet/") + page->label, [page](auto& s) { Repeat<HttpGetFetcher>(s, *page); });
    Register(std::string("repeat/libcurl/") + page->label, [page](auto& s) { Repeat<CurlFetcher>(s, *page); });
  }
  for (const char* client : {"HttpGet", "libcurl"}) {
    Register(std::string("sequence/") + client + "/1MiB", [client](auto& s) { Fresh(s, client, kSequence, kLarge); },
             true)
        ->Iterations(kSequenceProcesses);
    Register(std::string("fresh/") + client + "/1MiB", [client](auto& s) { Fresh(s, client, 1, kLarge); }, true)
        ->Iterations(kFreshProcesses);
  }

  // Interleave the repetitions, so that a machine busy for a while weighs on
  // both clients alike; flags given later still win.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int argCount = static_cast<int>(args.size());
  benchmark::Initialize(&argCount, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [ours, theirs] : pairs) reporter.PrintRatio(ours, theirs);
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
