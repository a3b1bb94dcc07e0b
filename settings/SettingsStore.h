#pragma once
// Loading and saving the settings in the key Software\Orvandile of the
// current user. The quota window's "Forfait en Mo" is never touched here.

#include "platform/registry/StoreFault.h"
#include "settings/Scramble.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>

inline constexpr const char* kSettingsKey = "Software\\Orvandile";

// Loads the stored values on top of what settings holds (its defaults).
// Without the key everything stays as it is. A store that cannot be read
// (not a store, held by another process) leaves the defaults too and says
// why: a save of those defaults would then replace what the user had.
StoreFault LoadSettings(Settings& settings);

// Writes every setting, one value at a time, each either whole or not at
// all. CardMACSelected is written only when a card is selected and its
// physical address is given. The first fault met, kNone when all went in.
// With passwordsElsewhere (the desktop's keyring keeps them) neither
// ChatPass nor Password is written.
StoreFault SaveSettings(const Settings& settings, const std::array<uint8_t, 6>* cardMac,
                        bool passwordsElsewhere = false);
