#include "platform/windows/X11TypingPlan.h"

#include "platform/windows/X11Keysyms.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

bool Holds(const std::vector<uint32_t>& symbols, uint32_t symbol) {
  return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end();
}

std::optional<PlannedKey> FindInMap(const KeyboardMap& map, uint32_t keysym) {
  // Plain keys before shifted ones; the further columns need modifiers that
  // receivers read differently.
  for (int column = 0; column < 2 && column < map.perKeycode; ++column) {
    for (int i = 0; i < map.KeycodeCount(); ++i) {
      const auto keycode = static_cast<uint8_t>(map.minKeycode + i);
      if (map.Symbol(keycode, column) == keysym) return PlannedKey{keycode, column == 1};
    }
  }
  return std::nullopt;
}

// Spare keycodes, those of the longest runs of consecutive ones first, so that
// keycodes borrowed together take few requests.
std::vector<uint8_t> SpareByPreference(const KeyboardMap& map) {
  std::vector<std::vector<uint8_t>> runs;
  for (int i = 0; i < map.KeycodeCount(); ++i) {
    const auto keycode = static_cast<uint8_t>(map.minKeycode + i);
    if (!map.IsSpare(keycode)) continue;
    if (!runs.empty() && runs.back().back() + 1 == keycode) {
      runs.back().push_back(keycode);
    } else {
      runs.push_back({keycode});
    }
  }
  std::stable_sort(runs.begin(), runs.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::vector<uint8_t> order;
  for (const auto& run : runs) order.insert(order.end(), run.begin(), run.end());
  return order;
}

// A stretch of the text typed in one round, with the borrowed symbols it
// needs in the order of their first use.
struct Stretch {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<uint32_t> needs;
};

class SpareKeycodes {
 public:
  explicit SpareKeycodes(std::vector<uint8_t> order) : order_(std::move(order)) {
    for (uint8_t keycode : order_) symbols_[keycode] = {0, 0};
  }

  std::size_t Capacity() const { return 2 * order_.size(); }

  // Puts each needed symbol on a keycode, keeping the ones already there.
  // The keycodes written, in ascending order.
  std::vector<KeymapWrite> Place(const std::vector<uint32_t>& needs) {
    std::vector<uint8_t> changed;
    for (uint32_t symbol : needs) {
      if (Where(symbol)) continue;
      const auto [keycode, level] = FreePlace(needs, changed);
      symbols_[keycode][level] = symbol;
      if (std::find(changed.begin(), changed.end(), keycode) == changed.end()) {
        changed.push_back(keycode);
      }
      borrowed_.insert(keycode);
    }
    return Writes([&](uint8_t keycode) {
      return std::find(changed.begin(), changed.end(), keycode) != changed.end();
    });
  }

  std::optional<PlannedKey> Where(uint32_t symbol) const {
    for (const auto& [keycode, pair] : symbols_) {
      for (int level = 0; level < 2; ++level) {
        if (pair[level] == symbol) return PlannedKey{keycode, level == 1};
      }
    }
    return std::nullopt;
  }

  std::vector<KeymapWrite> GiveBack() {
    for (uint8_t keycode : borrowed_) symbols_[keycode] = {0, 0};
    return Writes([](uint8_t) { return true; });
  }

 private:
  // A place whose symbol this round does not need: first on a keycode that is
  // written anyway, then a keycode free on both places, then any.
  std::pair<uint8_t, int> FreePlace(const std::vector<uint32_t>& needs,
                                    const std::vector<uint8_t>& changed) const {
    auto free = [&](uint8_t keycode, int level) {
      const uint32_t symbol = symbols_.at(keycode)[level];
      return symbol == 0 || !Holds(needs, symbol);
    };
    for (uint8_t keycode : changed) {
      for (int level = 0; level < 2; ++level) {
        if (free(keycode, level)) return {keycode, level};
      }
    }
    for (bool wasBorrowed : {true, false}) {
      for (uint8_t keycode : order_) {
        if (borrowed_.count(keycode) == (wasBorrowed ? 1u : 0u) && free(keycode, 0) &&
            free(keycode, 1)) {
          return {keycode, 0};
        }
      }
    }
    for (uint8_t keycode : order_) {
      for (int level = 0; level < 2; ++level) {
        if (free(keycode, level)) return {keycode, level};
      }
    }
    return {order_.front(), 0};  // not reached: a round never needs more than the capacity
  }

  // One write per run of consecutive borrowed keycodes that holds a keycode
  // to write; the others of the run are written as they are, which costs
  // nothing more than the request itself.
  template <typename Predicate>
  std::vector<KeymapWrite> Writes(Predicate toWrite) const {
    std::vector<KeymapWrite> writes;
    KeymapWrite run;
    bool runWanted = false;
    auto close = [&] {
      if (runWanted) writes.push_back(run);
      run = KeymapWrite{};
      runWanted = false;
    };
    for (uint8_t keycode : borrowed_) {
      if (!run.rows.empty() && run.firstKeycode + run.rows.size() != keycode) close();
      if (run.rows.empty()) run.firstKeycode = keycode;
      run.rows.push_back(symbols_.at(keycode));
      runWanted = runWanted || toWrite(keycode);
    }
    close();
    return writes;
  }

  std::vector<uint8_t> order_;
  std::map<uint8_t, std::array<uint32_t, 2>> symbols_;
  std::set<uint8_t> borrowed_;
};

}  // namespace

uint32_t KeyboardMap::Symbol(uint8_t keycode, int column) const {
  if (keycode < minKeycode || column < 0 || column >= perKeycode) return 0;
  const std::size_t index = static_cast<std::size_t>(keycode - minKeycode) *
                                static_cast<std::size_t>(perKeycode) +
                            static_cast<std::size_t>(column);
  return index < symbols.size() ? symbols[index] : 0;
}

int KeyboardMap::KeycodeCount() const {
  if (perKeycode <= 0) return 0;
  const auto count = static_cast<int>(symbols.size() / static_cast<std::size_t>(perKeycode));
  return std::min(count, 256 - minKeycode);
}

bool KeyboardMap::IsSpare(uint8_t keycode) const {
  for (int column = 0; column < perKeycode; ++column) {
    if (Symbol(keycode, column) != 0) return false;
  }
  return true;
}

std::optional<TypingPlan> PlanTyping(const KeyboardMap& map, std::u32string_view text) {
  if (map.KeycodeCount() == 0) return std::nullopt;
  std::vector<std::optional<PlannedKey>> fixed;
  for (char32_t character : text) fixed.push_back(FindInMap(map, KeysymOfCharacter(character)));

  SpareKeycodes spare(SpareByPreference(map));
  std::vector<Stretch> stretches(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const uint32_t keysym = KeysymOfCharacter(text[i]);
    Stretch* current = &stretches.back();
    if (!fixed[i] && !Holds(current->needs, keysym)) {
      if (spare.Capacity() == 0) return std::nullopt;
      if (current->needs.size() == spare.Capacity()) {
        current->end = i;
        stretches.push_back(Stretch{i, i, {}});
        current = &stretches.back();
      }
      current->needs.push_back(keysym);
    }
    current->end = i + 1;
  }

  TypingPlan plan;
  for (const Stretch& stretch : stretches) {
    TypingRound round;
    round.writes = spare.Place(stretch.needs);
    for (std::size_t i = stretch.begin; i < stretch.end; ++i) {
      round.keys.push_back(fixed[i] ? *fixed[i] : *spare.Where(KeysymOfCharacter(text[i])));
    }
    plan.rounds.push_back(std::move(round));
  }
  plan.giveBack = spare.GiveBack();
  return plan;
}
