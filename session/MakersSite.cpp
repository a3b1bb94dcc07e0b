#include "session/MakersSite.h"

std::string MakersSiteUrl(const std::string& siteHost, const char* path) { return "http://" + siteHost + path; }

HttpResponsePtr AskMakersSite(const std::string& url, const std::string& userAgent, const HttpGetOptions& http,
                              EmptyReply empty, const WorkerStop& stop) {
  for (int request = 0; request < kSiteRequests && !stop.Requested(); ++request) {
    HttpResponsePtr reply(HttpGet(url, 1, userAgent.c_str(), http));
    if (reply && (reply->length > 0 || empty == EmptyReply::kTaken)) return reply;
  }
  return nullptr;
}
