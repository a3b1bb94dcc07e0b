// The host address cache: one resolution per host text for the whole run.
#include <netdb.h>
#include <netinet/in.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "tests/http/support/HttpFixture.h"

namespace {

TEST_F(HttpGetTest, SecondRequestToTheSameHostResolvesNothing) {
  // The first request fails after resolving: nobody listens yet.
  EXPECT_EQ(Get("http://quiet.test/"), nullptr);
  EXPECT_EQ(resolver_.Calls(), 1);
  LocalHttpServer server("127.0.0.3", ReplyWith("HTTP/1.0 200 OK\r\n\r\nok"));
  ASSERT_TRUE(server.Listening());
  EXPECT_NE(Get("http://quiet.test/a"), nullptr);
  EXPECT_NE(Get("http://quiet.test/b", 1), nullptr);
  EXPECT_EQ(resolver_.Calls(), 1);
  EXPECT_EQ(server.Connections(), 2);
}

TEST_F(HttpGetTest, HostTextsDifferingInCaseAreTwoEntries) {
  LocalHttpServer server("127.0.0.2", ReplyWith("HTTP/1.0 200 OK\r\n\r\nok"));
  ASSERT_TRUE(server.Listening());
  EXPECT_NE(Get("http://www.test/"), nullptr);
  EXPECT_NE(Get("http://Www.test/"), nullptr);
  EXPECT_EQ(resolver_.Calls(), 2);
  EXPECT_EQ(cache_.Size(), 2u);
}

TEST_F(HttpGetTest, TwoThreadsMeetingANewHostBothSucceedAndLeaveOneEntry) {
  LocalHttpServer server("127.0.0.2", ReplyWith("HTTP/1.0 200 OK\r\n\r\nok"));
  ASSERT_TRUE(server.Listening());
  // Each resolution waits for the other, so both are sure to miss the cache.
  std::mutex lock;
  std::condition_variable bothArrived;
  int arrived = 0;
  options_.resolver = [&](const std::string& host) {
    std::unique_lock<std::mutex> wait(lock);
    ++arrived;
    bothArrived.notify_all();
    bothArrived.wait_for(wait, std::chrono::seconds(5), [&] { return arrived == 2; });
    return host == "www.test" ? std::optional<uint32_t>(0x0200007fu) : std::nullopt;
  };
  bool succeeded[2] = {false, false};
  std::thread fetchers[2];
  for (int i = 0; i < 2; ++i) {
    fetchers[i] = std::thread([&, i] { succeeded[i] = Get("http://www.test/") != nullptr; });
  }
  for (std::thread& fetcher : fetchers) {
    fetcher.join();
  }
  EXPECT_TRUE(succeeded[0]);
  EXPECT_TRUE(succeeded[1]);
  EXPECT_EQ(arrived, 2);
  EXPECT_EQ(cache_.Size(), 1u);
}

// The system resolver's own answer, asked directly.
std::optional<uint32_t> SystemAddressOf(const char* host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0) return std::nullopt;
  const uint32_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return address;
}

TEST_F(HttpGetTest, DefaultOptionsUseTheSystemResolverAndTheGivenCache) {
  LocalHttpServer server("127.0.0.1", ReplyWith("HTTP/1.0 200 OK\r\n\r\nlocal"));
  ASSERT_TRUE(server.Listening());
  HostAddressCache runCache;
  HttpGetOptions program;
  program.cache = &runCache;
  HttpResponsePtr response(HttpGet("http://localhost/", 1, nullptr, program));
  // A minimal root has no hosts file: there no name resolves, and nothing
  // may be kept for it.
  const std::optional<uint32_t> local = SystemAddressOf("localhost");
  if (local) {
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(Text(*response), "HTTP/1.0 200 OK\r\n\r\nlocal");
    EXPECT_EQ(runCache.Find("localhost"), *local);
    EXPECT_EQ(runCache.Size(), 1u);
  } else {
    EXPECT_TRUE(response == nullptr || Text(*response).empty());
    EXPECT_EQ(runCache.Size(), 0u);
  }
  // Without a cache each request resolves its host and keeps it nowhere.
  options_.cache = nullptr;
  EXPECT_EQ(Get("http://quiet.test/"), nullptr);
  EXPECT_EQ(Get("http://quiet.test/"), nullptr);
  EXPECT_EQ(resolver_.Calls(), 2);
  EXPECT_EQ(cache_.Size(), 0u);
  EXPECT_EQ(ResolveHostAddress("127.0.0.9"), 0x0900007fu);
  EXPECT_EQ(ResolveHostAddress("no-such-host.invalid", std::chrono::milliseconds(3000)),
            std::nullopt);
}

}  // namespace
