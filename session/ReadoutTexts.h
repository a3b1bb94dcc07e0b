#pragma once
// The texts of the readouts, each as wide as its display.

#include <cstdint>
#include <string>

inline constexpr std::size_t kCounterWidth = 11;
inline constexpr std::size_t kLossWidth = 10;

// Padded with spaces on the left to width, or cut to its last width characters.
std::string RightAligned(const std::string& text, std::size_t width);

// "%6.2fk" of the AOL adapter's bytes over ten seconds, in KiB per second.
std::string ThroughputText(uint64_t received, uint64_t sent);
// "% 7.2fK" of the card's total in KiB, in 11 characters.
std::string CounterText(double cardKiB);
// "% 6.2fK" of the losses in KiB, in 10 characters.
std::string LossText(double lossKiB);
// "%2d%%" of the losses as a share of the card's total, cut toward zero; the
// display's dashes when the card has counted nothing.
std::string LossPercentText(double lossKiB, double cardKiB);
