// Which replies come back, and how much of them.
#include <algorithm>
#include <cstdlib>

#include "tests/http/support/HttpFixture.h"

namespace {

using std::chrono::milliseconds;

struct StatusCase {
  const char* reply;
  bool returned;  // whole, as sent; otherwise none
};

TEST_F(HttpGetTest, StatusLineDecidesBetweenWholeReplyAndNone) {
  const StatusCase cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<p>salut</p>", true},
      {"HTTP/1.0 404 Not Found\r\n\r\n<html>absent</html>", false},
      {"HTTP/1.0 302 Found\r\nLocation: http://www.test/\r\n\r\n", false},
      {"HTTP/1.0 200OK\r\n\r\nbody", false},
      {"HTTP/1.0 2000 OK\r\n\r\n", false},
      {"HTTP/1.0 200", false},  // the terminating zero stands where the space should be
      {"HTTP/1.0 200 ", true},
      {"http/1.0 404 Not Found\r\n\r\n", true},  // not an "HTTP/" line: no test
      {"1;Bonjour", true},
      {"HTTP/1.0-without-a-space 404 x", true},  // no space in the first 20 bytes
  };
  for (const StatusCase& c : cases) {
    LocalHttpServer server("127.0.0.2", ReplyWith(c.reply));
    ASSERT_TRUE(server.Listening());
    HttpResponsePtr response = Get("http://www.test/page");
    if (!c.returned) {
      EXPECT_EQ(response, nullptr) << c.reply;
      continue;
    }
    ASSERT_NE(response, nullptr) << c.reply;
    EXPECT_EQ(Text(*response), c.reply);
    EXPECT_EQ(response->data[response->length], '\0');
  }
}

TEST_F(HttpGetTest, EmptyResponseWhenTheServerSaysNothingOrTheHostIsUnknown) {
  ServerScript silentClose;  // accepts, reads the request, closes
  LocalHttpServer server("127.0.0.2", silentClose);
  ASSERT_TRUE(server.Listening());
  for (const char* url : {"http://www.test/", "http://nowhere.test/", "http://www.test:80/"}) {
    HttpResponsePtr response = Get(url);
    ASSERT_NE(response, nullptr) << url;
    EXPECT_EQ(response->length, 0) << url;
    EXPECT_EQ(response->data[0], '\0') << url;
  }
  // Neither unknown host text (the port is part of it) was cached.
  EXPECT_EQ(cache_.Size(), 1u);
  EXPECT_TRUE(cache_.Find("www.test"));
}

TEST_F(HttpGetTest, RefusedConnectionGivesNone) {
  EXPECT_EQ(Get("http://quiet.test/"), nullptr);
}

struct ChunkCase {
  const char* name;
  int32_t chunkLimit;
  std::vector<std::string> writes;  // one pause before each after the first
  bool closeAfter;
  std::string expected;
};

TEST_F(HttpGetTest, ReadingEndsAtTheChunkLimitOrAtHtmlEnd) {
  const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
  const ChunkCase cases[] = {
      {"limit 1 keeps two receives", 1, {head + "<html>one", "two", "three</html>"}, true,
       head + "<html>onetwo"},
      {"limit 1 stops at html end in the first", 1, {head + "<html></html>", "more"}, true,
       head + "<html></html>"},
      {"limit 0 keeps one receive", 0, {head + "one", "two"}, true, head + "one"},
      {"no limit ends at a later html end, any case", kNoChunkLimit,
       {head + "<html>", "body", "</HTML>"}, false, head + "<html>body</HTML>"},
      {"no limit reads to the close", kNoChunkLimit, {head + "a", "b", "c"}, true, head + "abc"},
      {"split html end is not seen", kNoChunkLimit, {head + "<html></ht", "ml>", "tail"}, true,
       head + "<html></html>tail"},
  };
  for (const ChunkCase& c : cases) {
    ServerScript script;
    for (const std::string& bytes : c.writes) {
      script.writes.push_back({bytes, milliseconds(script.writes.empty() ? 0 : 150)});
    }
    script.closeAfter = c.closeAfter;
    LocalHttpServer server("127.0.0.2", script);
    ASSERT_TRUE(server.Listening());
    HttpResponsePtr response = Get("http://www.test/", c.chunkLimit);
    ASSERT_NE(response, nullptr) << c.name;
    EXPECT_EQ(Text(*response), c.expected) << c.name;
  }
}

TEST_F(HttpGetTest, LargeReplyComesBackWholeWithoutLimit) {
  std::string page = "HTTP/1.0 200 OK\r\n\r\n<html>";
  for (int line = 0; page.size() < 300000; ++line) {
    page += "<p>ligne " + std::to_string(line) + "</p>\n";
  }
  page += "</html>";
  LocalHttpServer server("127.0.0.2", ReplyWith(page));
  ASSERT_TRUE(server.Listening());
  HttpResponsePtr response = Get("http://www.test/");
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(Text(*response), page);
}

TEST_F(HttpGetTest, ReplyPastTheBoundIsNotReadOnAndGivesNone) {
  const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
  struct Case {
    const char* name;
    std::size_t bytes;
    bool returned;
  };
  const Case cases[] = {
      {"exactly the bound", kMaxReplyBytes, true},
      {"one byte more", kMaxReplyBytes + 1, false},
      {"twice the bound", 2 * kMaxReplyBytes, false},
  };
  for (const Case& c : cases) {
    std::string reply = head + std::string(c.bytes - head.size(), 'x');
    LocalHttpServer server("127.0.0.2", ReplyWith(std::move(reply)));
    ASSERT_TRUE(server.Listening());
    std::size_t largest = 0;
    options_.allocate = [&largest](std::size_t size) {
      largest = std::max(largest, size);
      return std::malloc(size);
    };
    HttpResponsePtr response = Get("http://www.test/");
    EXPECT_EQ(response != nullptr, c.returned) << c.name;
    if (response != nullptr) {
      EXPECT_EQ(static_cast<std::size_t>(response->length), c.bytes) << c.name;
    }
    EXPECT_LE(largest, kMaxReplyBytes + 1) << c.name << ": no block beyond the bound and the zero";
  }
}

TEST_F(HttpGetTest, WhatIsHeldGrowsWithWhatArrivedNotWithTheReceives) {
  // Single bytes a little apart: one receive each.
  ServerScript trickle = ReplyWith("HTTP/1.0 200 OK\r\n\r\n");
  for (int i = 0; i < 300; ++i) trickle.writes.push_back({"x", milliseconds(1)});
  LocalHttpServer server("127.0.0.2", trickle);
  ASSERT_TRUE(server.Listening());
  std::size_t asked = 0;
  options_.allocate = [&asked](std::size_t size) {
    asked += size;
    return std::malloc(size);
  };
  HttpResponsePtr response = Get("http://www.test/");
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->length, 19 + 300);
  EXPECT_LT(asked, 4 * kReceiveChunkSize) << "blocks asked for, in all";
}

TEST_F(HttpGetTest, ShortMemoryGivesNone) {
  ServerScript script;
  for (const char* bytes : {"HTTP/1.0 200 OK\r\n\r\none", "two", "three"}) {
    script.writes.push_back({bytes, milliseconds(script.writes.empty() ? 0 : 100)});
  }
  LocalHttpServer server("127.0.0.2", script);
  ASSERT_TRUE(server.Listening());
  // Count the blocks a good fetch takes, then fail each one in turn.
  int blocks = 0;
  options_.allocate = [&blocks](std::size_t size) {
    ++blocks;
    return std::malloc(size);
  };
  ASSERT_NE(Get("http://www.test/"), nullptr);
  ASSERT_EQ(blocks, 2);  // the record and its data
  for (int failing = 1; failing <= blocks; ++failing) {
    int made = 0;
    options_.allocate = [&made, failing](std::size_t size) {
      return ++made == failing ? nullptr : std::malloc(size);
    };
    EXPECT_EQ(Get("http://www.test/"), nullptr) << "block " << failing;
  }
}

}  // namespace
