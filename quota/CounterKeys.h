#pragma once
// Where the daily counters live: one key per month under
// HKEY_CURRENT_USER\Software\Orvandile\Stats, two REG_DWORD values per day.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry/RegKey.h"

// "Software\Orvandile\Stats\07-2001" for July 2001.
std::string MonthKeyPath(int month, int year);
// "Day05_InBytes" and "Day05_OutBytes" for day 5.
std::string ReceivedValueName(int day);
std::string SentValueName(int day);

// A day's stored byte count: a 4-byte REG_DWORD, or nothing.
std::optional<uint32_t> ReadCounterValue(const RegKey& monthKey, const std::string& name);
