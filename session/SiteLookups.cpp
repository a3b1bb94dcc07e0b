#include "session/SiteLookups.h"

#include "session/MakersSite.h"

namespace {

std::string_view TextOf(const HttpResponse& reply) {
  return std::string_view(reply.data, static_cast<std::size_t>(reply.length));
}

}  // namespace

PublicAddressLookup::PublicAddressLookup(DoneFlag& done, const HttpGetOptions& http)
    : done_(done), http_(http), worker_([&done] { done.Raise(); }) {}

void PublicAddressLookup::StartPublicAddressLookup(const std::string& siteHost, const std::string& userAgent) {
  // The lookup before can no longer set the flag once let go.
  worker_.LetGo();
  done_.Lower();
  worker_.Start([url = MakersSiteUrl(siteHost, kPublicAddressPath), userAgent,
                 http = http_](const WorkerStop& stop) -> std::optional<PublicAddressAnswer> {
    const HttpResponsePtr reply = AskMakersSite(url, userAgent, http, EmptyReply::kAskedAgain, stop);
    if (stop.Requested()) return std::nullopt;
    PublicAddressAnswer answer;
    if (reply) answer.address = PublicAddressOf(TextOf(*reply));
    return answer;
  });
}

void PublicAddressLookup::GiveUp() {
  worker_.LetGo();
  done_.Lower();
}

BannerRefresh::BannerRefresh(const HttpGetOptions& http, std::function<void()> titleReady)
    : http_(http), worker_(std::move(titleReady)) {}

void BannerRefresh::StartBannerRefresh(const std::string& siteHost, const std::string& userAgent) {
  worker_.Start([url = MakersSiteUrl(siteHost, kBannerTitlePath), userAgent,
                 http = http_](const WorkerStop& stop) -> std::optional<BannerReply> {
    const HttpResponsePtr reply = AskMakersSite(url, userAgent, http, EmptyReply::kTaken, stop);
    if (!reply || stop.Requested()) return std::nullopt;
    return BannerOf(TextOf(*reply));
  });
}
