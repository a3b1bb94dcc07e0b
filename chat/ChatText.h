#pragma once
// Texts the chat requests carry in their queries.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The typed message as the post request carries it: letters and digits as
// they are, CR LF as backslash-n (the service's line break), other white
// space as "+", every other byte as "%" and two upper-case hex digits.
std::string EncodeChatText(std::string_view typed);

// The length of EncodeChatText(typed), byte by byte: a CR LF pair gives two
// characters as a lone CR and a lone LF do, so the sizes of two pieces add up.
std::size_t EncodedChatTextSize(std::string_view typed);

// The length of the longest start of typed whose encoded form takes at most
// room characters. It ends between two UTF-8 characters and never between
// the CR and the LF of a line break.
std::size_t SendablePrefix(std::string_view typed, std::size_t room);

// The typed text as the posts that carry it, in order: one post when its
// encoded form takes at most room characters; else it is cut at its line
// breaks, each post as many whole lines as fit, and a line longer than one
// post is cut as SendablePrefix cuts (at least one character a post); blank
// lines where it is cut are dropped. An empty text is one empty post.
std::vector<std::string> SplitIntoPosts(std::string_view typed, std::size_t room);

// A query value the user typed (nick name, e-mail address, password):
// letters and digits as they are, every other byte percent-encoded.
std::string PercentEncodeQueryValue(std::string_view value);
