#pragma once
// The user agent of every request to the makers' servers (the chat, the
// public address, the banner): "AuthClient KOVRA(<build date>) <card> 0",
// with the cable card's physical address as twelve upper-case hexadecimal
// digits; the last figure said whether Windows was of the NT family, which
// Linux is not, and the servers still parse it. Without a card (an index outside the interface table, the stored
// -1 of a first run included) the address part is twelve zeros, so that the
// servers still get the form they parse.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The build date the program shows and sends, that of the version it follows.
inline constexpr const char* kBuildDate = "Jul 29 2001";

std::string MakeUserAgentText(const std::string& buildDate, const std::optional<std::array<uint8_t, 6>>& card);
