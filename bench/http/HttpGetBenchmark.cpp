// Fetches a 20 KiB and a 1 MiB page from a local server with HttpGet and with
// libcurl, and prints how our time compares with libcurl's. Runs in a private
// network namespace of its own, as the server must listen on port 80.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "http/HttpGet.h"
#include "tests/http/support/LocalHttpServer.h"
#include "tests/support/PrivateNetwork.h"

namespace {

struct Page {
  const char* label;
  const char* address;
  std::size_t bodySize;
};

// A few repetitions each, so that one noisy run does not decide the ratio.
constexpr int kRepetitions = 5;

constexpr Page kPages[] = {{"20KiB", "127.0.0.2", 20 * 1024}, {"1MiB", "127.0.0.3", 1024 * 1024}};

std::string PageReply(std::size_t bodySize) {
  const std::string end = "</html>\n";
  std::string body = "<html><body>\n";
  for (int line = 0; body.size() + end.size() < bodySize; ++line) {
    body += "<p>ligne " + std::to_string(line) + " du compteur</p>\n";
  }
  body.resize(bodySize - end.size(), '\n');
  body += end;
  return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

void FetchWithHttpGet(benchmark::State& state, const Page& page) {
  const std::string url = std::string("http://") + page.address + "/page.html";
  HostAddressCache cache;
  HttpGetOptions options;
  options.cache = &cache;
  for (auto _ : state) {
    HttpResponsePtr response(HttpGet(url, kNoChunkLimit, nullptr, options));
    if (response == nullptr || static_cast<std::size_t>(response->length) < page.bodySize) {
      state.SkipWithError("HttpGet fetched no whole page");
      return;
    }
    benchmark::DoNotOptimize(response->data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.bodySize));
}

std::size_t AppendToString(char* bytes, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(bytes, size * count);
  return size * count;
}

void FetchWithCurl(benchmark::State& state, const Page& page) {
  const std::string url = std::string("http://") + page.address + "/page.html";
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  std::string body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, kDefaultUserAgent);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendToString);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    body.clear();
    if (curl_easy_perform(curl.get()) != CURLE_OK || body.size() != page.bodySize) {
      state.SkipWithError("libcurl fetched no whole page");
      return;
    }
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.bodySize));
}

// Prints as usual and keeps each benchmark's median real time (or its single
// run's), for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
      if (usable && !run.error_occurred) {
        realTimes_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  void PrintRatios() const {
    for (const Page& page : kPages) {
      auto ours = realTimes_.find(std::string("HttpGet/") + page.label);
      auto curl = realTimes_.find(std::string("libcurl/") + page.label);
      if (ours != realTimes_.end() && curl != realTimes_.end()) {
        std::printf("%-6s HttpGet / libcurl (median real time) = %.3f\n", page.label,
                    ours->second / curl->second);
      }
    }
  }

 private:
  std::map<std::string, double> realTimes_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string failure = EnterPrivateNetwork();
  if (!failure.empty()) {
    std::fprintf(stderr, "http_get_benchmark: skipped: %s\n", failure.c_str());
    return 0;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::vector<std::unique_ptr<LocalHttpServer>> servers;
  for (const Page& page : kPages) {
    ServerScript script = ReplyWith(PageReply(page.bodySize));
    script.recordRequests = false;
    servers.push_back(std::make_unique<LocalHttpServer>(page.address, script));
    if (!servers.back()->Listening()) {
      std::fprintf(stderr, "http_get_benchmark: cannot listen on %s:80\n", page.address);
      return 1;
    }
    benchmark::RegisterBenchmark((std::string("HttpGet/") + page.label).c_str(), FetchWithHttpGet, page)
        ->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark((std::string("libcurl/") + page.label).c_str(), FetchWithCurl, page)
        ->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
  }
  // Interleave the repetitions of all four, so that a machine busy for a
  // while weighs on both clients alike; flags given later still win.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int argCount = static_cast<int>(args.size());
  benchmark::Initialize(&argCount, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  servers.clear();
  curl_global_cleanup();
  return 0;
}
