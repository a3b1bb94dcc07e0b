#pragma once
// COMPOUND_TEXT, the ISO 2022 encoding of X properties that Xlib programs
// (xmessage, Motif, Xt) give their captions when Latin-1 cannot hold them,
// turned into UTF-8. A character that cannot be read becomes U+FFFD.

#include <string>
#include <string_view>

std::string CompoundTextToUtf8(std::string_view text);
