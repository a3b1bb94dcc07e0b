#pragma once
// Characters and X keysyms, both ways.

#include <cstdint>

// The keysym of a character: Latin-1 ones are their own, control keys have
// their function keysyms, the rest 0x01000000 plus the code point.
uint32_t KeysymOfCharacter(char32_t character);
// The reverse, for a receiver: 0 when the keysym is no character.
char32_t CharacterOfKeysym(uint32_t keysym);
