#pragma once
// IPv4 addresses as 32-bit values in network byte order: the four octets
// lie in memory first octet first.

#include <bit>
#include <cstdint>

constexpr uint32_t Ipv4Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  const uint32_t hostOrder = uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
  const uint32_t swapped = uint32_t{d} << 24 | uint32_t{c} << 16 | uint32_t{b} << 8 | a;
  return std::endian::native == std::endian::big ? hostOrder : swapped;
}
