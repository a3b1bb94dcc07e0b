#pragma once
// The two threads of the session set-up that ask the makers' site: the
// client's public address ("/myip.php"), then the banner's title and link
// ("/display_title.php"). Each works on copies; its answer is taken on the
// UI thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "http/HttpGet.h"
#include "session/SessionState.h"
#include "session/SessionWorker.h"
#include "session/SiteReplies.h"

// The site asked and answered (or not): publicAddressDone is set after the
// answer is stored, whatever it held.
struct PublicAddressAnswer {
  std::optional<uint32_t> address;  // none: the adapter's address stays
};

class PublicAddressLookup {
 public:
  // http must outlive every thread started (the program's lasts the run).
  // `done` is the supervisor's publicAddressDone.
  PublicAddressLookup(DoneFlag& done, const HttpGetOptions& http);

  // Clears publicAddressDone and starts a thread that asks siteHost.
  void StartPublicAddressLookup(const std::string& siteHost, const std::string& userAgent);
  // The session ended: the thread gives up and publicAddressDone stays clear.
  void GiveUp();
  std::optional<PublicAddressAnswer> TakeAnswer() { return worker_.TakeResult(); }
  void WaitForWorkers() { worker_.WaitForAll(); }

 private:
  DoneFlag& done_;
  const HttpGetOptions& http_;
  SessionWorker<PublicAddressAnswer> worker_;
};

class BannerRefresh {
 public:
  // titleReady runs on the banner thread once an answer can be taken: the
  // main window posts a call of TakeAnswer to the UI thread.
  BannerRefresh(const HttpGetOptions& http, std::function<void()> titleReady);

  // Starts a thread that asks siteHost; a refresh under way is let go.
  void StartBannerRefresh(const std::string& siteHost, const std::string& userAgent);
  std::optional<BannerReply> TakeAnswer() { return worker_.TakeResult(); }
  void WaitForWorkers() { worker_.WaitForAll(); }

 private:
  const HttpGetOptions& http_;
  SessionWorker<BannerReply> worker_;
};
