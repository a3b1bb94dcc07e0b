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

// The tag, or a near miss, at every offset of a page full of "<" and ">",
// with every count: the answer must match a plain byte-by-byte search,
// across the vector steps and the tail alike.
TEST(ContainsHtmlEndTest, AgreesWithAPlainSearchAtEveryOffsetAndCount) {
  const auto plainSearch = [](const std::string& bytes, int32_t count) {
    std::string lower = bytes.substr(0, static_cast<std::size_t>(count));
    for (char& c : lower) {
      c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return count == 0 || lower.find("</html>") != std::string::npos;
  };
  std::string filler;
  while (filler.size() < 160) {
    filler += "<p>l</p><L>";
  }
  for (const std::string tag : {"</html>", "</HTML>", "</htmL>", "</htm>", "<html>", "/html>"}) {
    for (std::size_t offset = 0; offset + tag.size() <= filler.size(); ++offset) {
      std::string page = filler;
      page.replace(offset, tag.size(), tag);
      for (int32_t count = 0; count <= static_cast<int32_t>(page.size()); ++count) {
        ASSERT_EQ(ContainsHtmlEnd(page.data(), count), plainSearch(page, count))
            << tag << " at " << offset << ", count " << count;
      }
    }
  }
}

}  // namespace
