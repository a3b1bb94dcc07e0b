#pragma once
// What the readouts and the banner were given, in place of the main
// window's controls: each display's texts in order, each graph's samples.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "session/ReadoutDisplays.h"
#include "session/SessionSetup.h"

class RecordingDisplays final : public ReadoutDisplays, public BannerDisplay {
 public:
  using Sample = std::pair<uint32_t, uint32_t>;

  void SetText(ReadoutDisplay display, const std::string& text) override { texts[display].push_back(text); }
  void AddSample(ReadoutGraph graph, uint32_t value, uint32_t secondValue) override {
    samples[graph].emplace_back(value, secondValue);
  }
  void SetBannerText(const std::string& text) override { bannerTexts.push_back(text); }

  // The last text of a display; empty when it was given none.
  std::string Shown(ReadoutDisplay display) const;

  std::map<ReadoutDisplay, std::vector<std::string>> texts;
  std::map<ReadoutGraph, std::vector<Sample>> samples;
  std::vector<std::string> bannerTexts;
};
