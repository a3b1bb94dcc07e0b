#pragma once
// The scrambled form of the two stored passwords (ChatPass, Password): each
// byte is chained to the previous scrambled byte, the first to the key byte.

#include <cstdint>
#include <string>

// 0xA5 never starts a UTF-8 character, so a password's first byte never
// scrambles to zero.
inline constexpr uint8_t kScrambleKey = 0xA5;

// s[0] = p[0] ^ K, s[i] = s[i-1] ^ p[i]. The result may hold zero bytes.
std::string ScrambleText(const std::string& clear);

// p[0] = s[0] ^ K, p[i] = s[i-1] ^ s[i].
std::string UnscrambleText(const std::string& scrambled);
