#pragma once
// Where the daily counters live: one key per month under
// HKEY_CURRENT_USER\Software\Orvandile\Stats, two REG_DWORD values per day.

#include <string>

// "Software\Orvandile\Stats\07-2001" for July 2001.
std::string MonthKeyPath(int month, int year);
// "Day05_InBytes" and "Day05_OutBytes" for day 5.
std::string ReceivedValueName(int day);
std::string SentValueName(int day);
