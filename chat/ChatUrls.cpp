#include "chat/ChatUrls.h"

#include "chat/ChatText.h"

namespace {

std::string ScriptUrl(const std::string& host, const char* scriptAndQuery) {
  return "http://" + host + "/kovramessager/" + scriptAndQuery;
}

}  // namespace

std::string ChatJoinUrl(const std::string& chatHost, int32_t accountId) {
  return ScriptUrl(chatHost, "kovramessager_user_in.php?connect=1&idc=") + std::to_string(accountId);
}

std::string ChatLeaveUrl(const std::string& chatHost, int32_t accountId) {
  return ScriptUrl(chatHost, "kovramessager_user_in.php?connect=2&idc=") + std::to_string(accountId);
}

std::string ChatPollUrl(const std::string& chatHost, int32_t depuis) {
  return ScriptUrl(chatHost, "kovramessager_out.php?depuis=") + std::to_string(depuis);
}

std::string ChatPresenceUrl(const std::string& chatHost, int32_t accountId) {
  return ScriptUrl(chatHost, "pingmessager.php?idc=") + std::to_string(accountId);
}

std::string ChatPostUrl(const std::string& chatHost, const std::string& typedText, int32_t poster,
                        const std::string& chatPassword) {
  return ScriptUrl(chatHost, "kovramessager_in.php?message=") + EncodeChatText(typedText) +
         "&poster=" + std::to_string(poster) +
         "&password=" + PercentEncodeQueryValue(chatPassword);
}

std::string ChatRegisterUrl(const std::string& accountHost, const std::string& nickName,
                            const std::string& newPassword, const std::string& email) {
  return ScriptUrl(accountHost, "kovramessager_user_in.php?nom=") +
         PercentEncodeQueryValue(nickName) + "&password=" + PercentEncodeQueryValue(newPassword) +
         "&email=" + PercentEncodeQueryValue(email);
}

std::string ChatChangePasswordUrl(const std::string& accountHost, const std::string& account,
                                  const std::string& newPassword, const std::string& oldPassword) {
  return ScriptUrl(accountHost, "kovramessager_user_in.php?update=") +
         PercentEncodeQueryValue(account) + "&password=" + PercentEncodeQueryValue(newPassword) +
         "&newpassword=" + PercentEncodeQueryValue(oldPassword);
}
