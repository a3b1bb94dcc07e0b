#pragma once
// IPv4 addresses as the readouts show them and as the makers' site sends
// them. Addresses are 32-bit values in network byte order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "%3d.%3d.%3d.%3d", first octet first: 10.0.0.1 gives " 10.  0.  0.  1".
std::string FormatDottedAddress(uint32_t address);

// A dotted-quad address of four decimal numbers, each 0 to 255, and nothing
// else; none for any other text.
std::optional<uint32_t> ParseDottedAddress(std::string_view text);
