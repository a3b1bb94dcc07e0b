#include "platform/windows/X11Keysyms.h"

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
