#pragma once
// The status readouts of timer 4: every two seconds of a session the
// interface table is read again and the AOL adapter's and the cable card's
// octet counters become the throughput, the card's total, the losses and two
// graph samples; the card's counters go on to the daily counters. Also the
// two address readouts, which the session set-up fills and empties.

#include <array>
#include <cstdint>
#include <string>

#include "netinfo/MibAccess.h"
#include "quota/DailyCounters.h"
#include "session/DiscoveryResults.h"
#include "session/ReadoutDisplays.h"
#include "session/SessionState.h"
#include "settings/Settings.h"

inline constexpr int kRingSteps = 5;
// 150 KiB/s over the ten seconds of the ring: a sum at or above it (a counter
// that jumped, or the first step on a fresh array) stays off the graphs and
// the throughput until it has left the ring.
inline constexpr uint64_t kRingSumLimit = 1536000;

// Octets moved in each of the last five steps, and the position written next.
struct ReadoutSamples {
  std::array<uint32_t, kRingSteps> aolInDeltas{};
  std::array<uint32_t, kRingSteps> aolOutDeltas{};
  std::array<uint32_t, kRingSteps> cardInDeltas{};
  std::array<uint32_t, kRingSteps> cardOutDeltas{};
  int32_t sampleSlot = 0;
};

class StatusReadouts {
 public:
  // The main window's parts; all on the UI thread.
  StatusReadouts(MibAccess& mib, ReadoutDisplays& displays, DailyCounters& dailyCounters,
                 const SessionState& state, DiscoveryResults& discovery, const Settings& settings);

  // Timer 4 (2000 ms): a readout step while a session is active and the AOL
  // adapter is known.
  void OnTimer();
  // One step. Nothing when the AOL adapter or the card lies outside the array.
  void ReadoutStep();

  // Dashes on both address readouts.
  void ResetAddressReadouts();
  // The server's address on the row "IP serveur", the client's on "IP client".
  void ShowServerAddress(const std::string& serverAddressText);
  void ShowClientAddress(const std::string& clientAddressText);

  const ReadoutSamples& Samples() const { return samples_; }

 private:
  MibAccess& mib_;
  ReadoutDisplays& displays_;
  DailyCounters& dailyCounters_;
  const SessionState& state_;
  DiscoveryResults& discovery_;
  const Settings& settings_;
  ReadoutSamples samples_;
};
