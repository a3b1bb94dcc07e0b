#include "settings/Scramble.h"

namespace {

uint8_t ByteAt(const std::string& text, std::size_t i) { return static_cast<uint8_t>(text[i]); }

}  // namespace

std::string ScrambleText(const std::string& clear) {
  std::string scrambled(clear.size(), '\0');
  uint8_t previous = kScrambleKey;
  for (std::size_t i = 0; i < clear.size(); ++i) {
    previous = static_cast<uint8_t>(previous ^ ByteAt(clear, i));
    scrambled[i] = static_cast<char>(previous);
  }
  return scrambled;
}

std::string UnscrambleText(const std::string& scrambled) {
  std::string clear(scrambled.size(), '\0');
  uint8_t previous = kScrambleKey;
  for (std::size_t i = 0; i < scrambled.size(); ++i) {
    clear[i] = static_cast<char>(previous ^ ByteAt(scrambled, i));
    previous = ByteAt(scrambled, i);
  }
  return clear;
}
