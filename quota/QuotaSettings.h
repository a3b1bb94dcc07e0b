#pragma once
// The settings the quota fetch reads from the registry itself, at every run,
// under HKEY_CURRENT_USER\Software\Orvandile.

#include <string>

inline constexpr const char* kSettingsKeyPath = "Software\\Orvandile";
inline constexpr unsigned kLoginBufferSize = 50;         // terminator included
inline constexpr unsigned kModemNumberBufferSize = 128;  // terminator included
inline constexpr unsigned kIspHostBufferSize = 512;      // terminator included

// "Login": true when read; the text is empty otherwise.
bool ReadLogin(std::string& login);
// "ModemNumber": true when read and not empty; the text is empty otherwise.
bool ReadModemNumber(std::string& modemNumber);
// "IspHost", the ISP web site's host name; kDefaultIspHost when not stored.
std::string ReadIspHost();
