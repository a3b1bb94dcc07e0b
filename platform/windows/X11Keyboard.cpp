#include "platform/windows/X11Keyboard.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kUnicodeKeysymBase = 0x01000000;
constexpr uint32_t kBackSpace = 0xff08;
constexpr uint32_t kTab = 0xff09;
constexpr uint32_t kReturn = 0xff0d;
constexpr uint32_t kEscape = 0xff1b;
constexpr uint32_t kKeypadEnter = 0xff8d;

}  // namespace

uint32_t KeysymOfCharacter(char32_t c) {
  switch (c) {
    case U'\b': return kBackSpace;
    case U'\t': return kTab;
    case U'\n':
    case U'\r': return kReturn;
    case 0x1b: return kEscape;
    default: break;
  }
  if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return c;
  return kUnicodeKeysymBase | c;
}

char32_t CharacterOfKeysym(uint32_t keysym) {
  switch (keysym) {
    case kBackSpace: return U'\b';
    case kTab: return U'\t';
    case kReturn:
    case kKeypadEnter: return U'\r';
    case kEscape: return 0x1b;
    default: break;
  }
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return keysym;
  if ((keysym & 0xff000000) == kUnicodeKeysymBase) return keysym & 0x00ffffff;
  return 0;
}

X11Keyboard::X11Keyboard(xcb_connection_t* connection) : connection_(connection) {}

void X11Keyboard::Load() {
  loaded_ = true;
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  minKeycode_ = setup->min_keycode;
  maxKeycode_ = setup->max_keycode;
  const auto count = static_cast<uint8_t>(maxKeycode_ - minKeycode_ + 1);
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, minKeycode_, count), nullptr);
  if (!reply) return;
  perKeycode_ = reply->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  symbols_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
  std::free(reply);
  for (int code = minKeycode_; code <= maxKeycode_; ++code) {
    bool empty = true;
    for (int column = 0; column < perKeycode_; ++column) {
      empty = empty && SymbolAt(static_cast<xcb_keycode_t>(code), column) == 0;
    }
    if (empty) spare_.push_back(static_cast<xcb_keycode_t>(code));
  }
}

uint32_t X11Keyboard::SymbolAt(xcb_keycode_t keycode, int column) const {
  const std::size_t index =
      static_cast<std::size_t>(keycode - minKeycode_) * static_cast<std::size_t>(perKeycode_) +
      static_cast<std::size_t>(column);
  return index < symbols_.size() ? symbols_[index] : 0;
}

std::optional<X11Keyboard::Key> X11Keyboard::KeyFor(uint32_t keysym) {
  if (!loaded_) Load();
  if (perKeycode_ == 0) return std::nullopt;
  // Only the first two columns: no group switch, shift at most.
  for (int code = minKeycode_; code <= maxKeycode_; ++code) {
    const auto keycode = static_cast<xcb_keycode_t>(code);
    for (int column = 0; column < 2 && column < perKeycode_; ++column) {
      if (SymbolAt(keycode, column) == keysym) {
        return Key{keycode, static_cast<uint16_t>(column == 1 ? XCB_MOD_MASK_SHIFT : 0)};
      }
    }
  }
  if (spare_.empty()) return std::nullopt;
  const xcb_keycode_t keycode = spare_[nextSpare_];
  nextSpare_ = (nextSpare_ + 1) % spare_.size();
  std::vector<xcb_keysym_t> row(static_cast<std::size_t>(perKeycode_), keysym);
  xcb_change_keyboard_mapping(connection_, 1, keycode, static_cast<uint8_t>(perKeycode_),
                              row.data());
  const std::size_t first =
      static_cast<std::size_t>(keycode - minKeycode_) * static_cast<std::size_t>(perKeycode_);
  std::memcpy(&symbols_[first], row.data(), row.size() * sizeof(xcb_keysym_t));
  return Key{keycode, 0};
}
