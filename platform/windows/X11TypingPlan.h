#pragma once
// Which keys type a text, worked out from a snapshot of the server's keyboard
// map. A character the map lacks borrows a spare keycode (one with no symbol
// at all), two characters to a keycode: one plain, one with Shift. When the
// text needs more than the spare keycodes hold, it is typed in rounds, and a
// keycode is only written again in a later round, once the receiver has read
// the keys of the earlier one. Every borrowed keycode is given back at the end.
// A write covers a run of consecutive keycodes, as the core protocol takes
// them; the keyboard extension takes all the writes of a round at once.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The map as GetKeyboardMapping gives it: perKeycode symbols for each keycode
// from minKeycode on; 0 is no symbol.
struct KeyboardMap {
  uint8_t minKeycode = 8;
  int perKeycode = 0;
  std::vector<uint32_t> symbols;

  uint32_t Symbol(uint8_t keycode, int column) const;
  int KeycodeCount() const;
  bool IsSpare(uint8_t keycode) const;
};

struct PlannedKey {
  uint8_t keycode = 0;
  bool shift = false;
  bool operator==(const PlannedKey&) const = default;
};

// Symbols for consecutive keycodes from firstKeycode on: plain, then with
// Shift; the further columns of the map get no symbol.
struct KeymapWrite {
  uint8_t firstKeycode = 0;
  std::vector<std::array<uint32_t, 2>> rows;
  bool operator==(const KeymapWrite&) const = default;
};

struct TypingRound {
  std::vector<KeymapWrite> writes;  // before this round's keys
  std::vector<PlannedKey> keys;
};

struct TypingPlan {
  std::vector<TypingRound> rounds;
  std::vector<KeymapWrite> giveBack;  // after the last round; empty when nothing was borrowed
};

// Nothing when a character can be made neither by the map nor by a spare keycode.
std::optional<TypingPlan> PlanTyping(const KeyboardMap& map, std::u32string_view text);
