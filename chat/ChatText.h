#pragma once
// Texts the chat requests carry in their queries.

#include <string>
#include <string_view>

// The typed message as the post request carries it: letters and digits as
// they are, CR LF as backslash-n (the service's line break), other white
// space as "+", every other byte as "%" and two upper-case hex digits.
std::string EncodeChatText(std::string_view typed);

// A query value the user typed (nick name, e-mail address, password):
// letters and digits as they are, every other byte percent-encoded.
std::string PercentEncodeQueryValue(std::string_view value);
