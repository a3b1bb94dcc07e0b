#pragma once
// Loading and saving the settings in the key Software\Orvandile of the
// current user. The quota window's "Forfait en Mo" is never touched here.

#include "settings/Scramble.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>

inline constexpr const char* kSettingsKey = "Software\\Orvandile";

// Loads the stored values on top of what settings holds (its defaults).
// Without the key everything stays as it is.
void LoadSettings(Settings& settings);

// Writes every setting, one value at a time. CardMACSelected is written only
// when a card is selected and its physical address is given.
void SaveSettings(const Settings& settings, const std::array<uint8_t, 6>* cardMac);
