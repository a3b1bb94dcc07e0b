#pragma once
// What the readouts show through: the main window's six digit displays and
// two rolling graphs. The main window implements it over its controls.

#include <cstdint>
#include <string>

enum class ReadoutDisplay {
  kThroughput,    // throughputDisplay, row "Débit"
  kLossPercent,   // lossPercentDisplay, row "Pertes", right
  kLoss,          // lossDisplay, row "Pertes", left
  kCounter,       // counterDisplay, row "Compteur"
  kUpperAddress,  // upperAddressDisplay, row "IP serveur"
  kLowerAddress,  // lowerAddressDisplay, row "IP client"
};

enum class ReadoutGraph {
  kReception,  // receptionGraph, 0 to 100
  kEmission,   // emissionGraph, 0 to 20
};

// The text each display starts with, and shows again for "no figure".
const char* StartText(ReadoutDisplay display);

class ReadoutDisplays {
 public:
  virtual ~ReadoutDisplays() = default;
  // CDigitDisplay::SetText of that display.
  virtual void SetText(ReadoutDisplay display, const std::string& text) = 0;
  // CRollingGraph::AddSample of that graph: the AOL adapter's rate, then the card's.
  virtual void AddSample(ReadoutGraph graph, uint32_t value, uint32_t secondValue) = 0;
};
