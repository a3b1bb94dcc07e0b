#include <gtest/gtest.h>

#include <string>

#include "http/HttpGet.h"

namespace {

struct HtmlEndCase {
  std::string bytes;
  int32_t count;  // -1: all of bytes
  bool expected;
};

TEST(ContainsHtmlEndTest, FindsTheClosingTagInAnyCaseWithinCount) {
  const HtmlEndCase cases[] = {
      {"", -1, true},  // count 0: the server closed
      {"anything", 0, true},
      {"</html>", -1, true},
      {"<body></body></HTML>\r\n", -1, true},
      {"x</HtMl>", -1, true},
      {"<</html>", -1, true},
      {"</htm", -1, false},
      {"ml>", -1, false},
      {"< /html>", -1, false},
      {"</html >", -1, false},
      {"<html>", -1, false},
      {"abc</html>", 9, false},  // the tag's last byte lies past count
      {"abc</html>", 10, true},
      {std::string("\0</html>", 8), -1, true},
      {std::string(10233, 'a') + "</html>", -1, true},
  };
  for (const HtmlEndCase& c : cases) {
    const int32_t count = c.count < 0 ? static_cast<int32_t>(c.bytes.size()) : c.count;
    EXPECT_EQ(ContainsHtmlEnd(c.bytes.data(), count), c.expected) << c.bytes.substr(0, 40) << " / " << count;
  }
}

}  // namespace
