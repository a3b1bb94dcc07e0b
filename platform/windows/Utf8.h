#pragma once
// The few UTF-8 steps the window layer needs: walk code points, encode one,
// and cut a text to a byte limit without splitting a character.

#include <cstddef>
#include <string>
#include <string_view>

// The code points of a UTF-8 text; a malformed byte stands for itself.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
// The longest prefix of text of at most maxBytes bytes that ends on a character boundary.
std::string TruncateUtf8(std::string_view text, std::size_t maxBytes);
// Latin-1 bytes (the STRING type of X properties) as UTF-8.
std::string Latin1ToUtf8(std::string_view text);
