#pragma once
// The program's settings (key Software\Orvandile): plain data that every
// layer below the main window reads. CMainDlg holds the working copy.

#include <array>
#include <cstdint>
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

// The Wine prefix a user has: $WINEPREFIX when set, else ~/.wine.
std::string DefaultWinePrefix();

struct Settings {
  int32_t chatConf = 1;
  int32_t doPing = 0;
  int32_t pingTime = 5;
  int32_t chatID = -1;
  int32_t doHAtom = 1;
  int32_t hAtomTime = 5;
  int32_t cardSelected = -1;
  int32_t autoStart = 0;
  int32_t rtc = 0;
  int32_t allwaysOnTop = 0;
  int32_t hideAol = 0;
  int32_t hide = 0;
  int32_t forceRouteDialer = 0;
  int32_t routeLocal = 0;
  int32_t savePassword = 0;
  int32_t haltwick = 0;
  // The password on AOL's command line ("-p"), where every local user reads
  // it: only when the user chose it. Otherwise it is typed into the sign-on window.
  int32_t passwordOnCommandLine = 0;

  std::string pingUrl = kDefaultPingUrl;
  std::string hAtomUrl = kDefaultHAtomUrl;
  std::array<std::string, kAolStringCount> aolStrings = {
      "AOL Adapter", kDefaultAolDialerHost, "AOL Frame25", "Connexion",
      "Bienvenue,",  "A Bientôt",            "La connexion a échoué", "waol.exe"};
  std::string aolPath = "C:\\AOL 5.0";
  std::string login;
  std::string modemNumber;
  std::string chatNick;
  std::string chatPass;  // clear text in memory; scrambled in the store
  std::string email;
  std::string password;  // clear text in memory; scrambled in the store

  // Server host names; like HAtomUrl they keep their default when not stored.
  std::string siteHost = kDefaultSiteHost;
  std::string chatHost = kDefaultChatHost;
  std::string accountHost = kDefaultAccountHost;
  std::string ispHost = kDefaultIspHost;

  // A Windows AOL client runs under this Wine program, in this prefix.
  std::string wineProgram = kDefaultWineProgram;
  std::string winePrefix = DefaultWinePrefix();

  const std::string& AolString(AolStringIndex i) const { return aolStrings[static_cast<std::size_t>(i)]; }
};
