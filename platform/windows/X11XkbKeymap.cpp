#include "platform/windows/X11XkbKeymap.h"

// The extension's header names a field "explicit", which C++ keeps for itself.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// The symbols of one key as XKB has them on the wire: the key type of each
// group, the number of groups, the widest group, then the symbols.
struct KeySymbols {
  uint8_t types[4] = {0, 0, 0, 0};
  uint8_t groupInfo = 0;
  uint8_t width = 0;
  std::vector<uint32_t> symbols;
};

constexpr uint8_t kTwoLevelType = 1;  // XKB's canonical types: ONE_LEVEL, TWO_LEVEL, ...

KeySymbols Borrowed(const std::array<uint32_t, 2>& row) {
  KeySymbols key;
  if (row[0] == 0 && row[1] == 0) return key;  // given back: no group at all
  key.types[0] = kTwoLevelType;
  key.groupInfo = 1;
  key.width = 2;
  key.symbols = {row[0], row[1] != 0 ? row[1] : row[0]};
  return key;
}

}  // namespace

bool X11XkbKeymap::Usable() {
  if (state_ == State::kUnknown) {
    xcb_xkb_use_extension_reply_t* reply = xcb_xkb_use_extension_reply(
        connection_, xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr);
    state_ = reply && reply->supported ? State::kUsable : State::kAbsent;
    std::free(reply);
  }
  return state_ == State::kUsable;
}

bool X11XkbKeymap::Write(const std::vector<KeymapWrite>& writes) {
  if (writes.empty()) return true;
  if (!Usable()) return false;
  std::map<uint8_t, KeySymbols> ours;
  for (const KeymapWrite& write : writes) {
    for (std::size_t i = 0; i < write.rows.size(); ++i) {
      ours[static_cast<uint8_t>(write.firstKeycode + i)] = Borrowed(write.rows[i]);
    }
  }
  const uint8_t first = ours.begin()->first;
  const auto count = static_cast<uint8_t>(ours.rbegin()->first - first + 1);

  // The keys between ours, as the server has them now.
  xcb_xkb_get_map_reply_t* map = xcb_xkb_get_map_reply(
      connection_,
      xcb_xkb_get_map(connection_, XCB_XKB_ID_USE_CORE_KBD, 0, XCB_XKB_MAP_PART_KEY_SYMS, 0, 0,
                      first, count, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      nullptr);
  if (!map || !(map->present & XCB_XKB_MAP_PART_KEY_SYMS) || map->firstKeySym != first ||
      map->nKeySyms != count) {
    std::free(map);
    return false;
  }
  std::vector<uint8_t> values;
  const auto* wire = static_cast<const uint8_t*>(xcb_xkb_get_map_map(map));
  const uint8_t* end = reinterpret_cast<const uint8_t*>(map) + 32 + 4 * std::size_t{map->length};
  uint16_t totalSyms = 0;
  bool whole = true;
  for (int i = 0; i < count && whole; ++i) {
    KeySymbols key;
    whole = wire + 8 <= end;
    if (!whole) break;
    std::memcpy(key.types, wire, 4);
    key.groupInfo = wire[4];
    key.width = wire[5];
    uint16_t n = 0;
    std::memcpy(&n, wire + 6, 2);
    whole = wire + 8 + 4 * std::size_t{n} <= end;
    if (!whole) break;
    key.symbols.resize(n);
    // A key without symbols leaves the vector without storage: no copy then.
    if (n > 0) std::memcpy(key.symbols.data(), wire + 8, 4 * std::size_t{n});
    wire += 8 + 4 * std::size_t{n};

    const auto keycode = static_cast<uint8_t>(first + i);
    if (const auto it = ours.find(keycode); it != ours.end()) key = it->second;
    const auto symbols = static_cast<uint16_t>(key.symbols.size());
    totalSyms = static_cast<uint16_t>(totalSyms + symbols);
    uint8_t header[8] = {key.types[0], key.types[1], key.types[2], key.types[3], key.groupInfo,
                         key.width};
    std::memcpy(header + 6, &symbols, 2);
    values.insert(values.end(), header, header + 8);
    const auto* bytes = reinterpret_cast<const uint8_t*>(key.symbols.data());
    values.insert(values.end(), bytes, bytes + 4 * std::size_t{symbols});
  }
  const uint8_t minKeycode = map->minKeyCode;
  const uint8_t maxKeycode = map->maxKeyCode;
  std::free(map);
  if (!whole) return false;

  xcb_generic_error_t* error = xcb_request_check(
      connection_,
      xcb_xkb_set_map_checked(connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_MAP_PART_KEY_SYMS, 0,
                              minKeycode, maxKeycode, 0, 0, first, count, totalSyms, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, values.data()));
  std::free(error);
  return error == nullptr;
}
