#pragma once
// Asking the makers' site (setting SiteHost) for one of its small pages, as
// the public-address and banner threads do.

#include <string>

#include "http/HttpGet.h"
#include "session/SessionWorker.h"

inline constexpr int kSiteRequests = 10;
inline constexpr const char* kPublicAddressPath = "/myip.php";
inline constexpr const char* kBannerTitlePath = "/display_title.php";

std::string MakersSiteUrl(const std::string& siteHost, const char* path);

enum class EmptyReply { kTaken, kAskedAgain };

// Up to kSiteRequests requests, with chunk limit 1 and the program's user
// agent, while there is no reply (or, with kAskedAgain, an empty one). None
// when no request gave one; the stop is looked at before each request.
HttpResponsePtr AskMakersSite(const std::string& url, const std::string& userAgent, const HttpGetOptions& http,
                              EmptyReply empty, const WorkerStop& stop);
