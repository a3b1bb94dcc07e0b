#pragma once
// The seven requests of the chat service, as the URLs HttpGet is given. Five
// go to the chat server, two to the account server; all under
// "/kovramessager/". Nick name, e-mail address and passwords are
// percent-encoded, the posted text goes through EncodeChatText.

#include <cstdint>
#include <string>

// Chat server.
std::string ChatJoinUrl(const std::string& chatHost, int32_t accountId);
std::string ChatLeaveUrl(const std::string& chatHost, int32_t accountId);
std::string ChatPollUrl(const std::string& chatHost, int32_t depuis);
std::string ChatPresenceUrl(const std::string& chatHost, int32_t accountId);
std::string ChatPostUrl(const std::string& chatHost, const std::string& typedText, int32_t poster,
                        const std::string& chatPassword);

// Account server.
std::string ChatRegisterUrl(const std::string& accountHost, const std::string& nickName,
                            const std::string& newPassword, const std::string& email);
// `account` names the account to change: the chat account dialog passes the
// nick name it was opened with. The service takes the new password as
// "password" and the old one as "newpassword", in that order.
std::string ChatChangePasswordUrl(const std::string& accountHost, const std::string& account,
                                  const std::string& newPassword, const std::string& oldPassword);
