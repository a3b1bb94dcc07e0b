#include "session/StatusReadouts.h"

#include <numeric>

#include "netinfo/InterfaceTable.h"
#include "session/ReadoutTexts.h"

namespace {

constexpr uint32_t kGraphUnit = 10240;  // bytes in ten seconds per KiB/s

uint64_t Sum(const std::array<uint32_t, kRingSteps>& ring) {
  return std::accumulate(ring.begin(), ring.end(), uint64_t{0});
}

// Counters wrap at 2^32: the difference is taken modulo 2^32.
uint32_t Moved(uint32_t now, uint32_t before) { return now - before; }

uint32_t PerSecond(uint64_t ringSum) { return static_cast<uint32_t>(ringSum / kGraphUnit); }

double KiB(int64_t bytes) { return static_cast<double>(bytes) / 1024.0; }

InterfaceEntry* At(std::vector<InterfaceEntry>& interfaces, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= interfaces.size()) return nullptr;
  return &interfaces[static_cast<std::size_t>(index)];
}

}  // namespace

StatusReadouts::StatusReadouts(MibAccess& mib, ReadoutDisplays& displays, DailyCounters& dailyCounters,
                               const SessionState& state, DiscoveryResults& discovery, const Settings& settings)
    : mib_(mib),
      displays_(displays),
      dailyCounters_(dailyCounters),
      state_(state),
      discovery_(discovery),
      settings_(settings) {}

void StatusReadouts::OnTimer() {
  if (state_.sessionActive && (discovery_.adapters.aolAdapterIndex != -1 || discovery_.withoutAolAdapter)) {
    ReadoutStep();
  }
}

void StatusReadouts::ReadoutStep() {
  std::vector<InterfaceEntry>& interfaces = discovery_.interfaces;
  MibReadInterfaces(mib_, interfaces.data(), static_cast<int>(interfaces.size()));
  InterfaceEntry* card = At(interfaces, settings_.cardSelected);
  // Without an adapter of its own the session's traffic is the card's.
  InterfaceEntry* aol = discovery_.withoutAolAdapter ? card : At(interfaces, discovery_.adapters.aolAdapterIndex);
  if (!aol || !card) return;

  ReadoutSamples& s = samples_;
  const auto slot = static_cast<std::size_t>(s.sampleSlot);
  s.aolInDeltas[slot] = Moved(aol->octetsIn, aol->previousOctetsIn);
  s.aolOutDeltas[slot] = Moved(aol->octetsOut, aol->previousOctetsOut);
  s.cardInDeltas[slot] = Moved(card->octetsIn, card->previousOctetsIn);
  s.cardOutDeltas[slot] = Moved(card->octetsOut, card->previousOctetsOut);
  const uint64_t aolIn = Sum(s.aolInDeltas);
  const uint64_t aolOut = Sum(s.aolOutDeltas);
  const uint64_t cardIn = Sum(s.cardInDeltas);
  const uint64_t cardOut = Sum(s.cardOutDeltas);
  if (aolIn < kRingSumLimit) displays_.AddSample(ReadoutGraph::kReception, PerSecond(aolIn), PerSecond(cardIn));
  if (aolOut < kRingSumLimit) displays_.AddSample(ReadoutGraph::kEmission, PerSecond(aolOut), PerSecond(cardOut));
  s.sampleSlot = (s.sampleSlot + 1) % kRingSteps;
  if (aolIn < kRingSumLimit) displays_.SetText(ReadoutDisplay::kThroughput, ThroughputText(aolIn, aolOut));

  // Totals since the counters started; the AOL adapter may have counted more
  // than the card, which makes the losses negative.
  const double cardKiB = KiB(int64_t{card->octetsIn} + card->octetsOut);
  const double lossKiB = KiB(int64_t{card->octetsIn} - aol->octetsIn) + KiB(int64_t{card->octetsOut} - aol->octetsOut);
  displays_.SetText(ReadoutDisplay::kCounter, CounterText(cardKiB));
  displays_.SetText(ReadoutDisplay::kLoss, LossText(lossKiB));
  displays_.SetText(ReadoutDisplay::kLossPercent, LossPercentText(lossKiB, cardKiB));
  dailyCounters_.UpdateDailyCounters(card->octetsIn, card->octetsOut);

  aol->previousOctetsIn = aol->octetsIn;
  aol->previousOctetsOut = aol->octetsOut;
  card->previousOctetsIn = card->octetsIn;
  card->previousOctetsOut = card->octetsOut;
}

void StatusReadouts::ResetAddressReadouts() {
  displays_.SetText(ReadoutDisplay::kUpperAddress, StartText(ReadoutDisplay::kUpperAddress));
  displays_.SetText(ReadoutDisplay::kLowerAddress, StartText(ReadoutDisplay::kLowerAddress));
}

void StatusReadouts::ShowServerAddress(const std::string& serverAddressText) {
  displays_.SetText(ReadoutDisplay::kUpperAddress, serverAddressText);
}

void StatusReadouts::ShowClientAddress(const std::string& clientAddressText) {
  displays_.SetText(ReadoutDisplay::kLowerAddress, clientAddressText);
}
