#pragma once
// The program's settings (key Software\Orvandile): plain data that every
// layer below the main window reads. CMainDlg holds the working copy.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

// Order of the eight AOL window strings, as stored in aolStrings and edited
// by the AOL strings dialog.
enum AolStringIndex : int {
  kAolAdapterName = 0,
  kAolDialerHost,
  kAolFrameName,
  kAolConnectionString,
  kAolConnectionedString,
  kAolDeConnectionString,
  kAolConnectionErrorString,
  kAolExeName,
  kAolStringCount
};

// Longest text a setting keeps: the loader's 512-byte buffer less its terminator.
constexpr std::size_t kMaxSettingText = 511;

// Built-in defaults that name outside endpoints; they are ordinary settings.
inline constexpr const char* kDefaultPingUrl = "www.kernel.org";
inline constexpr const char* kDefaultHAtomUrl = "129.6.15.28";  // time-a.nist.gov
inline constexpr const char* kDefaultAolDialerHost = "proxy.aol.com";
// Servers the program talks HTTP to: the makers' site (public address,
// banner title, home page), the chat server, the chat account server and the
// ISP's quota site. Stored as SiteHost, ChatHost, AccountHost and IspHost.
inline constexpr const char* kDefaultSiteHost = "www.kovra.com";
inline constexpr const char* kDefaultChatHost = "chat.kovra.com";
inline constexpr const char* kDefaultAccountHost = "www.kovra.com";
inline constexpr const char* kDefaultIspHost = "www.numericable.fr";
inline constexpr const char* kDefaultWineProgram = "wine";

// The Wine prefix a user has, by Wine's own rule: $WINEPREFIX when set,
// else ~/.wine.
inline std::string DefaultWinePrefix() {
  const char* chosen = std::getenv("WINEPREFIX");
  if (chosen != nullptr && *chosen != '\0') return chosen;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.wine";
}

struct Settings {
  int32_t chatConf = 1;     // ChatConf: not 0, the chat account dialog shows before the next join
  int32_t doPing = 0;       // DoPing: the periodic echo bursts (timer 1) on
  int32_t pingTime = 5;     // PingTime: minutes between two echo bursts
  int32_t chatID = -1;      // ChatID: the chat account's id; -1, no account
  int32_t doHAtom = 1;      // DoHAtom: the periodic TIME exchanges (timer 2) on
  int32_t hAtomTime = 5;    // HAtomTime: minutes between two TIME exchanges
  int32_t cardSelected = -1;  // CardSelected: the cable card's index in the interface table; -1, none chosen
  int32_t autoStart = 0;    // AutoStart: AOL started by the supervisor when it does not run
  int32_t rtc = 0;          // RTC: telephone-modem mode, the routes are never changed
  int32_t allwaysOnTop = 0;  // AllwaysOnTop: the main window above every other window
  int32_t hideAol = 0;      // HideAol: AOL's main window hidden once it is started
  int32_t hide = 0;         // Hide: the main window iconified into the notification area at start
  int32_t forceRouteDialer = 0;  // ForceRouteDialer, shown as "AOL 7.0": no password on AOL's command line
  int32_t routeLocal = 0;   // RouteLocal: two local networks kept on the cable gateway while connected
  int32_t savePassword = 0;  // SavePassword: the AOL password kept in the store
  int32_t haltwick = 0;     // Haltwick: the shutdown hook set (timer 6, the options dialog's box)
  // PasswordOnCommandLine: "-p" on AOL's command line, where every local user
  // reads it, only when the user chose it; otherwise it is typed into the sign-on window.
  int32_t passwordOnCommandLine = 0;

  std::string pingUrl = kDefaultPingUrl;    // PingUrl: the host the echo requests go to
  std::string hAtomUrl = kDefaultHAtomUrl;  // HAtomUrl: the time server, as dotted IPv4 text
  // The AOL window texts and names, in AolStringIndex order (the AOL strings dialog edits them):
  // AOLAdapterName, AOLDialerHost, AOLFrameName, AOLConnectionString, AOLConnectionedString,
  // AOLDeConnectionString, AOLConnectionErrorString, AOLExeName.
  std::array<std::string, kAolStringCount> aolStrings = {
      "AOL Adapter", kDefaultAolDialerHost, "AOL Frame25", "Connexion",
      "Bienvenue,",  "A Bientôt",            "La connexion a échoué", "waol.exe"};
  std::string aolPath = "C:\\AOL 5.0";  // AOLPath: the AOL client's folder
  std::string login;        // Login: the AOL screen name, also the ISP quota site's login
  std::string modemNumber;  // ModemNumber: the cable modem's number, for the ISP quota site
  std::string chatNick;     // ChatNick: the chat nick name
  std::string chatPass;     // ChatPass: the chat password; clear text in memory, scrambled in the store
  std::string email;        // Email: the address given at the chat registration
  std::string password;     // Password: the AOL password; clear text in memory, scrambled in the store

  // Server host names; like HAtomUrl they keep their default when not stored.
  std::string siteHost = kDefaultSiteHost;        // SiteHost: the makers' site
  std::string chatHost = kDefaultChatHost;        // ChatHost: the chat server
  std::string accountHost = kDefaultAccountHost;  // AccountHost: the chat account server
  std::string ispHost = kDefaultIspHost;          // IspHost: the ISP's quota site

  // A Windows AOL client (a Windows folder, or a .exe) runs under Wine.
  std::string wineProgram = kDefaultWineProgram;  // WineProgram: the wine program, on PATH or a path
  std::string winePrefix = DefaultWinePrefix();   // WinePrefix: the client's Wine prefix

  const std::string& AolString(AolStringIndex i) const { return aolStrings[static_cast<std::size_t>(i)]; }
};
