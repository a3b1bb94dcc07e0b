#pragma once
// How AOL's captions and class names are compared, and AOL's own fixed texts.

#include <string_view>

// AOL's window classes and its notice that it holds the password.
inline constexpr std::string_view kAolChildClass = "AOL Child";
inline constexpr std::string_view kAolEditClass = "_AOL_Edit";
inline constexpr std::string_view kAolStaticClass = "_AOL_Static";
inline constexpr std::string_view kPasswordSavedNotice = "Mot de passe enregistré";

// True when text begins with prefix, ASCII letters compared without regard
// to case and every other byte as it is. An empty prefix matches any text.
bool BeginsWith(std::string_view text, std::string_view prefix);

// The text without its first character (a whole UTF-8 character).
std::string_view WithoutFirstCharacter(std::string_view text);
