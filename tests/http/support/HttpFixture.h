#pragma once
// What the HttpGet tests share: a private network, a cache of their own and a
// resolver that answers from a table and counts its calls.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "http/HttpGet.h"
#include "tests/http/support/LocalHttpServer.h"
#include "tests/support/PrivateNetwork.h"

class ScriptedResolver {
 public:
  explicit ScriptedResolver(std::map<std::string, std::string> addresses)
      : addresses_(std::move(addresses)) {}

  HostResolver AsResolver() {
    return [this](const std::string& host) -> std::optional<uint32_t> {
      ++calls_;
      auto found = addresses_.find(host);
      in_addr address{};
      if (found == addresses_.end() || inet_pton(AF_INET, found->second.c_str(), &address) != 1) {
        return std::nullopt;
      }
      return address.s_addr;
    };
  }
  int Calls() const { return calls_.load(); }

 private:
  std::map<std::string, std::string> addresses_;
  std::atomic<int> calls_{0};
};

class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InPrivateNetwork()) {
      GTEST_SKIP() << PrivateNetworkFailure();
    }
    options_.cache = &cache_;
    options_.resolver = resolver_.AsResolver();
    options_.connectTimeout = std::chrono::milliseconds(2000);
    options_.receiveTimeout = std::chrono::milliseconds(3000);
  }

  HttpResponsePtr Get(const std::string& url, int32_t chunkLimit = kNoChunkLimit,
                      const char* userAgent = nullptr) {
    return HttpResponsePtr(HttpGet(url, chunkLimit, userAgent, options_));
  }

  static std::string Text(const HttpResponse& response) {
    return std::string(response.data, static_cast<std::size_t>(response.length));
  }

  // www.test is served on 127.0.0.2, quiet.test names an address nobody listens on.
  ScriptedResolver resolver_{{{"www.test", "127.0.0.2"}, {"quiet.test", "127.0.0.3"},
                              {"Www.test", "127.0.0.2"}}};
  HostAddressCache cache_;
  HttpGetOptions options_;
};
