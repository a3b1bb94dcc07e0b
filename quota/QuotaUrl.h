#pragma once
// The address of the ISP's quota page for one month.

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kQuotaPagePath =
    "/NCabonnes/boite-a-outils/iconso/index.php?login=%s&modem=%s&detailmois=%d";

// "http://" + host + the page's path and query, login and modem number
// percent-encoded, the month in decimal. None when the request that HttpGet
// would form from it does not fit its request buffer.
std::optional<std::string> QuotaPageUrl(const std::string& ispHost, const std::string& login,
                                        const std::string& modemNumber, int month);
