#pragma once
// The user agent of every request to the makers' servers (the chat, the
// public address, the banner): "AuthClient KOVRA(<build date>) <card> <NT>",
// with the cable card's physical address as twelve upper-case hexadecimal
// digits. Without a card (an index outside the interface table, the stored
// -1 of a first run included) the address part is twelve zeros, so that the
// servers still get the form they parse.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

std::string MakeUserAgentText(const std::string& buildDate, const std::optional<std::array<uint8_t, 6>>& card,
                              int isNtFamily);
