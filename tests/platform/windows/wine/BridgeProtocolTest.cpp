// The bridge protocol's texts and records, both ways.

#include <gtest/gtest.h>

#include "platform/windows/wine/BridgeProtocol.h"

namespace {

using namespace bridge;

TEST(BridgeProtocolTest, TextsSurviveTheLineWhateverTheyHold) {
  // The two characters backslash and t must come back as two, not as a tab, so the backslash
  // itself needs escaping too.
  for (const std::string text : {"", "Connexion", "Mot de passe enregistré", "a\tb", "a\nb\r", "\\", "\\t",
                                 "trailing\\", "€ Ω \x01"}) {
    const std::string field = Escape(text);
    EXPECT_EQ(field.find_first_of("\t\n\r"), std::string::npos) << text;
    EXPECT_EQ(Unescape(field), text) << field;
  }
  // A lone backslash, an escape with no meaning, and three backslashes: the first two pair up and
  // the third has nothing after it.
  for (const char* broken : {"\\", "a\\x", "\\\\\\"}) EXPECT_FALSE(Unescape(broken)) << broken;
}

TEST(BridgeProtocolTest, FieldsAndLines) {
  // The empty field between two tabs is kept, or the later ones would shift; an empty line is one
  // empty field, not none.
  EXPECT_EQ(SplitFields("a\t\tb"), (std::vector<std::string_view>{"a", "", "b"}));
  EXPECT_EQ(SplitFields(""), (std::vector<std::string_view>{""}));
  EXPECT_EQ(JoinLine({"7", "ok", "x"}), "7\tok\tx\n");
}

TEST(BridgeProtocolTest, HandlesAndCountsAreStrict) {
  EXPECT_EQ(ParseHandle(FormatHandle(0x20044)), 0x20044u);
  EXPECT_EQ(ParseHandle(FormatHandle(0xffffffff)), 0xffffffffu);
  // 100000000 is hex for 2 to the 32nd, one past the largest handle accepted above.
  for (const char* bad : {"", "-1", "1x", "100000000", " 1", "0x10"}) EXPECT_FALSE(ParseHandle(bad)) << bad;
  // Counts are decimal, unlike handles: "60" is sixty, not 0x60, which is 96.
  EXPECT_EQ(ParseCount("60"), 60u);
  EXPECT_FALSE(ParseCount("6a"));
}

TEST(BridgeProtocolTest, RecordsRoundTripAndGarbageIsRefused) {
  const WindowRecord record{0x1005c, 0x20044, true, "_AOL_Edit", "tab\there é"};
  std::vector<std::string> fields = RecordFields(record);
  EXPECT_EQ(ParseRecord(std::vector<std::string_view>(fields.begin(), fields.end()), 0), record);
  fields.insert(fields.begin(), {"3", "ok"});
  // The views are built afresh because the insert moved the strings; the record now begins at
  // index 2, after "3" and "ok".
  EXPECT_EQ(ParseRecord(std::vector<std::string_view>(fields.begin(), fields.end()), 2), record);

  const std::vector<std::vector<std::string_view>> garbage = {
      {"1005c", "20044", "1", "_AOL_Edit"},           // a field short
      {"1005c", "20044", "1", "a", "b", "c"},         // one too many
      {"0", "20044", "1", "a", "b"},                  // no window
      {"1005c", "20044", "yes", "a", "b"},            // visibility neither 0 nor 1
      {"1005c", "zz", "1", "a", "b"},                 // parent not a handle
      {"1005c", "20044", "1", "a\\", "b"},            // a broken escape
  };
  for (const auto& f : garbage) EXPECT_FALSE(ParseRecord(f, 0)) << f.size();
}

TEST(BridgeProtocolTest, MatchesSayAnyOrExactly) {
  EXPECT_EQ(FormatMatch(std::nullopt), "*");
  EXPECT_EQ(FormatMatch(std::string("")), "=");
  // The outer optional says whether the text parsed, the inner one whether a value is asked for:
  // "*" is any, "=" is exactly the empty text.
  EXPECT_EQ(ParseMatch("*"), std::optional<std::optional<std::string>>(std::optional<std::string>()));
  EXPECT_EQ(ParseMatch("="), std::optional<std::optional<std::string>>(std::string("")));
  EXPECT_EQ(ParseMatch(FormatMatch(std::string("La connexion\ta échoué"))),
            std::optional<std::optional<std::string>>(std::string("La connexion\ta échoué")));
  EXPECT_FALSE(ParseMatch("AOL Frame25"));
}

}  // namespace
