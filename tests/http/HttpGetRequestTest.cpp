// What goes on the wire, and which URLs never reach it.
#include "tests/http/support/HttpFixture.h"

namespace {

struct RequestCase {
  const char* url;
  const char* userAgent;
  const char* expected;
};

TEST_F(HttpGetTest, SendsTheRequestBytesExactly) {
  const RequestCase cases[] = {
      {"http://www.test/myip.php", "AuthClient KOVRA(Dec 22 2026) 0A1B2C3D4E5F 0",
       "GET /myip.php HTTP/1.0\r\nUser-Agent:AuthClient KOVRA(Dec 22 2026) 0A1B2C3D4E5F 0\r\n"
       "Accept:*/*\r\nHost: www.test\r\n\r\n"},
      {"HTTP://www.test/a?b=%20c", nullptr,
       "GET /a?b=%20c HTTP/1.0\r\nUser-Agent:AuthClient KOVRA\r\nAccept:*/*\r\nHost: www.test\r\n\r\n"},
      {"http://www.test", nullptr,
       "GET / HTTP/1.0\r\nUser-Agent:AuthClient KOVRA\r\nAccept:*/*\r\nHost: www.test\r\n\r\n"},
      {"hTTp://www.test/", nullptr,
       "GET / HTTP/1.0\r\nUser-Agent:AuthClient KOVRA\r\nAccept:*/*\r\nHost: www.test\r\n\r\n"},
  };
  LocalHttpServer server("127.0.0.2", ReplyWith("HTTP/1.0 200 OK\r\n\r\nok"));
  ASSERT_TRUE(server.Listening());
  for (const RequestCase& c : cases) {
    EXPECT_NE(Get(c.url, 1, c.userAgent), nullptr) << c.url;
  }
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i], cases[i].expected) << cases[i].url;
  }
}

TEST_F(HttpGetTest, OtherSchemesOpenNothing) {
  LocalHttpServer server("127.0.0.2", ReplyWith("HTTP/1.0 200 OK\r\n\r\nok"));
  ASSERT_TRUE(server.Listening());
  for (const char* url : {"https://www.test/", "ftp://www.test/", "www.test/", "http:/www.test/", ""}) {
    EXPECT_EQ(Get(url), nullptr) << url;
  }
  // Let a connection that should not exist reach the server before counting.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_EQ(resolver_.Calls(), 0);
}

TEST_F(HttpGetTest, RefusesARequestThatWouldBeCutOrSplit) {
  LocalHttpServer server("127.0.0.2", ReplyWith("HTTP/1.0 200 OK\r\n\r\nok"));
  ASSERT_TRUE(server.Listening());
  // The fixed text with "www.test" and the default agent is 75 bytes; with
  // its zero the request buffer holds 1024.
  const std::string fits = "http://www.test/" + std::string(1023 - 75, 'a');
  EXPECT_NE(Get(fits), nullptr);
  EXPECT_EQ(Get(fits + "a"), nullptr);
  EXPECT_EQ(Get("http://www.test/", kNoChunkLimit, std::string(2000, 'u').c_str()), nullptr);
  EXPECT_EQ(Get("http://www.test/a\r\nX-Injected: 1"), nullptr);
  EXPECT_EQ(Get("http://www.test/", kNoChunkLimit, "agent\nX-Injected: 1"), nullptr);
  EXPECT_EQ(Get(std::string("http://www.test/a\0b", 19)), nullptr);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].size(), 1023u);
}

}  // namespace
