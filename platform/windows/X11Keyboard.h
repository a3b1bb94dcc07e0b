#pragma once
// Turns characters into key events. A character whose keysym the keyboard
// map lacks gets a spare keycode (one with no symbols) remapped to it; spare
// keycodes are used in turn, so that a receiver still reading an earlier
// event finds its keycode unchanged.

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The keysym of a character: Latin-1 ones are their own, control keys have
// their function keysyms, the rest 0x01000000 plus the code point.
uint32_t KeysymOfCharacter(char32_t character);
// The reverse, for a receiver: 0 when the keysym is no character.
char32_t CharacterOfKeysym(uint32_t keysym);

class X11Keyboard {
 public:
  struct Key {
    xcb_keycode_t keycode;
    uint16_t state;  // modifier mask: shift for the second column
  };

  explicit X11Keyboard(xcb_connection_t* connection);
  // The key that types this keysym, remapping a spare keycode when needed.
  std::optional<Key> KeyFor(uint32_t keysym);

 private:
  void Load();
  uint32_t SymbolAt(xcb_keycode_t keycode, int column) const;

  xcb_connection_t* connection_;
  xcb_keycode_t minKeycode_ = 0;
  xcb_keycode_t maxKeycode_ = 0;
  int perKeycode_ = 0;
  std::vector<uint32_t> symbols_;
  std::vector<xcb_keycode_t> spare_;
  std::size_t nextSpare_ = 0;
  bool loaded_ = false;
};
