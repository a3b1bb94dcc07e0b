// The typing plan against small keyboard maps made here.

#include "platform/windows/Utf8.h"
#include "platform/windows/X11Keysyms.h"
#include "platform/windows/X11TypingPlan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Keycodes 10 to 29, two columns: a to j plain with A to J shifted on 10 to
// 19, Return on 20; the keycodes listed as spare have no symbol.
KeyboardMap SmallMap(const std::set<int>& spare) {
  KeyboardMap map;
  map.minKeycode = 10;
  map.perKeycode = 2;
  for (int keycode = 10; keycode < 30; ++keycode) {
    uint32_t plain = 0xffc8;  // F11 on the keycodes neither spare nor lettered
    uint32_t shifted = 0;
    if (keycode < 20) {
      plain = static_cast<uint32_t>('a' + keycode - 10);
      shifted = static_cast<uint32_t>('A' + keycode - 10);
    }
    if (keycode == 20) plain = KeysymOfCharacter(U'\r');
    if (spare.count(keycode)) plain = shifted = 0;
    map.symbols.push_back(plain);
    map.symbols.push_back(shifted);
  }
  return map;
}

// What a receiver would read, round by round, if it read each key with the
// map as the plan leaves it after that round's writes.
std::u32string Replay(const KeyboardMap& start, const TypingPlan& plan) {
  KeyboardMap map = start;
  auto apply = [&map](const std::vector<KeymapWrite>& writes) {
    for (const KeymapWrite& write : writes) {
      for (std::size_t i = 0; i < write.rows.size(); ++i) {
        const std::size_t row = static_cast<std::size_t>(write.firstKeycode + i - map.minKeycode);
        map.symbols[row * 2] = write.rows[i][0];
        map.symbols[row * 2 + 1] = write.rows[i][1];
      }
    }
  };
  std::u32string text;
  for (const TypingRound& round : plan.rounds) {
    apply(round.writes);
    for (const PlannedKey& key : round.keys) {
      text += CharacterOfKeysym(map.Symbol(key.keycode, key.shift ? 1 : 0));
    }
  }
  apply(plan.giveBack);
  EXPECT_EQ(map.symbols, start.symbols) << "every borrowed keycode is given back";
  return text;
}

std::size_t Writes(const TypingPlan& plan) {
  std::size_t count = plan.giveBack.size();
  for (const TypingRound& round : plan.rounds) count += round.writes.size();
  return count;
}

TEST(X11TypingPlanTest, TypesWhatTheMapHasWithoutBorrowing) {
  const KeyboardMap map = SmallMap({25});
  const std::optional<TypingPlan> plan = PlanTyping(map, U"bAd\r");
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->rounds.size(), 1u);
  EXPECT_EQ(plan->rounds[0].keys,
            (std::vector<PlannedKey>{{11, false}, {10, true}, {13, false}, {20, false}}));
  EXPECT_EQ(Writes(*plan), 0u);
}

struct RoundsCase {
  std::set<int> spare;
  const char* text;
  std::size_t rounds;
  std::size_t writes;  // requests to the server, giving back included
};

TEST(X11TypingPlanTest, BorrowsSpareKeycodesInAsFewRoundsAndWritesAsTheTextNeeds) {
  const RoundsCase cases[] = {
      // Two characters to a keycode: one write, one give-back.
      {{25}, "aΩøa\r", 1, 2},
      // Consecutive spare keycodes are written together.
      {{24, 25}, "Ωø€ß", 1, 2},
      {{22, 25}, "Ωø€ß", 1, 4},
      // Repeats reuse their keycode.
      {{25}, "ΩΩøΩø", 1, 2},
      // More characters than places: rounds, keeping what the next round
      // still needs in place.
      {{25}, "ΩøßΩ", 2, 3},
      {{25}, "Ωø€ßœæ", 3, 4},
      {{22, 25}, "ΩøßΩ€œæÿ Ωø", 3, 7},
  };
  for (const RoundsCase& c : cases) {
    SCOPED_TRACE(c.text);
    const KeyboardMap map = SmallMap(c.spare);
    const std::u32string text = DecodeUtf8(c.text);
    const std::optional<TypingPlan> plan = PlanTyping(map, text);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->rounds.size(), c.rounds);
    EXPECT_EQ(Writes(*plan), c.writes);
    EXPECT_EQ(Replay(map, *plan), text);
  }
}

TEST(X11TypingPlanTest, ALongTextThroughOneSpareKeycodeArrivesWhole) {
  std::string text;
  const char* rare[] = {"Ω", "ø", "ß", "€", "œ", "æ", "ÿ", "Ж"};
  for (int i = 0; i < 200; ++i) {
    text += i % 6 == 0 ? rare[(i * 7) % 8] : std::string(1, static_cast<char>('a' + i % 10));
  }
  const KeyboardMap map = SmallMap({27});
  const std::optional<TypingPlan> plan = PlanTyping(map, DecodeUtf8(text));
  ASSERT_TRUE(plan);
  EXPECT_EQ(Replay(map, *plan), DecodeUtf8(text));
}

TEST(X11TypingPlanTest, NothingIsPlannedForACharacterThatCannotBeMade) {
  EXPECT_FALSE(PlanTyping(SmallMap({}), U"abΩ"));
  EXPECT_TRUE(PlanTyping(SmallMap({}), U"abc"));
  EXPECT_FALSE(PlanTyping(KeyboardMap{}, U"a"));
}

}  // namespace
