#include "settings/SettingsStore.h"

#include "tests/platform/registry/TempRegistry.h"
#include "tests/settings/StoredValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  static Settings Loaded() {
    Settings settings;
    LoadSettings(settings);
    return settings;
  }
  TempRegistry temp;
};

TEST_F(SettingsStoreTest, FirstRunWithoutKeyKeepsEveryDefault) {
  Settings s = Loaded();
  EXPECT_EQ(s.cardSelected, -1);
  EXPECT_EQ(s.chatID, -1);
  EXPECT_EQ(s.doHAtom, 1);
  EXPECT_EQ(s.chatConf, 1);
  EXPECT_EQ(s.pingTime, 5);
  EXPECT_EQ(s.hAtomTime, 5);
  for (int32_t zero : {s.doPing, s.autoStart, s.rtc, s.allwaysOnTop, s.hideAol, s.hide,
                       s.forceRouteDialer, s.routeLocal, s.savePassword, s.haltwick})
    EXPECT_EQ(zero, 0);
  EXPECT_EQ(s.aolPath, "C:\\AOL 5.0");
  EXPECT_EQ(s.aolStrings, (std::array<std::string, kAolStringCount>{
                              "AOL Adapter", kDefaultAolDialerHost, "AOL Frame25", "Connexion",
                              "Bienvenue,", "A Bientôt", "La connexion a échoué", "waol.exe"}));
  EXPECT_EQ(s.pingUrl, kDefaultPingUrl);
  EXPECT_EQ(s.hAtomUrl, kDefaultHAtomUrl);
  for (const std::string& empty : {s.login, s.modemNumber, s.chatNick, s.chatPass, s.email, s.password})
    EXPECT_EQ(empty, "");
  EXPECT_EQ(s.siteHost, kDefaultSiteHost);
  EXPECT_EQ(s.ispHost, kDefaultIspHost);
  EXPECT_FALSE(Stored("ChatConf").has_value());
}

TEST_F(SettingsStoreTest, ExistingKeyEmptiesMissingPlainTextsButKeepsDefaultsOfTheOthers) {
  Plant("ChatConf", Dword(0));
  Settings s = Loaded();
  EXPECT_EQ(s.chatConf, 0);
  EXPECT_EQ(s.aolPath, "");
  EXPECT_EQ(s.pingUrl, "");
  EXPECT_EQ(s.aolStrings[kAolFrameName], "AOL Frame25");
  EXPECT_EQ(s.aolStrings[kAolDeConnectionString], "A Bientôt");
  EXPECT_EQ(s.hAtomUrl, kDefaultHAtomUrl);
  EXPECT_EQ(s.chatHost, kDefaultChatHost);
  EXPECT_EQ(s.pingTime, 5);
}

TEST_F(SettingsStoreTest, SaveThenLoadGivesBackEveryValue) {
  Settings saved;
  saved.chatConf = 0;
  saved.chatID = 4711;
  saved.cardSelected = 2;
  saved.savePassword = 1;
  saved.haltwick = 1;
  saved.aolPath = "/opt/aol";
  saved.login = "utilisateur";
  saved.chatPass = "clé";
  saved.password = "a\xC4\x80z";
  saved.aolStrings[kAolFrameName] = "AOL Frame26";
  saved.siteHost = "site.example";
  saved.ispHost = "isp.example";
  SaveSettings(saved, nullptr);

  Settings loaded = Loaded();
  EXPECT_EQ(loaded.chatConf, 0);
  EXPECT_EQ(loaded.chatID, 4711);
  EXPECT_EQ(loaded.cardSelected, 2);
  EXPECT_EQ(loaded.haltwick, 1);
  EXPECT_EQ(loaded.aolPath, "/opt/aol");
  EXPECT_EQ(loaded.login, "utilisateur");
  EXPECT_EQ(loaded.chatPass, "clé");
  EXPECT_EQ(loaded.password, "a\xC4\x80z");
  EXPECT_EQ(loaded.aolStrings, saved.aolStrings);
  EXPECT_EQ(loaded.siteHost, "site.example");
  EXPECT_EQ(loaded.ispHost, "isp.example");
  EXPECT_EQ(loaded.chatHost, kDefaultChatHost);
}

TEST_F(SettingsStoreTest, PasswordsRoundTripThroughTheStore) {
  // Scrambled forms with a zero byte: in the middle ("a\xC4\x80"), at the end
  // ("a\xC4"), at the start ("\xA5pq"), and as the 511th byte of a longest text.
  const std::string cases[] = {"", "secret", "Passé!", "a\xC4\x80", "a\xC4", "\xA5pq", "\xC4\x80\xC4\x80",
                               std::string(511, 'p'), std::string(510, 'p') + "\xA5"};
  for (const std::string& password : cases) {
    Settings saved;
    saved.savePassword = 1;
    saved.password = password;
    saved.chatPass = password;
    SaveSettings(saved, nullptr);
    Settings loaded = Loaded();
    EXPECT_EQ(loaded.password, password);
    EXPECT_EQ(loaded.chatPass, password);
  }
}

TEST_F(SettingsStoreTest, OldScrambledValuesWithoutZeroBytesReadAsBefore) {
  // The form a value had when it was cut at its first zero: s and one terminator.
  Plant("SavePassword", Dword(1));
  Plant("Password", Sz(ScrambleText("ancien")));
  EXPECT_EQ(Loaded().password, "ancien");
}

TEST_F(SettingsStoreTest, StoredPasswordIsIgnoredAndKeptWhileSavePasswordIsZero) {
  const StoredValue old = Sz(ScrambleText("ancien"));
  Plant("SavePassword", Dword(0));
  Plant("Password", old);
  Settings s = Loaded();
  EXPECT_EQ(s.password, "");

  s.password = "nouveau";
  SaveSettings(s, nullptr);
  EXPECT_EQ(Stored("Password"), old);

  s.savePassword = 1;
  SaveSettings(s, nullptr);
  EXPECT_EQ(Loaded().password, "nouveau");
}

TEST_F(SettingsStoreTest, CardAddressIsWrittenOnlyForASelectedCard) {
  const std::array<uint8_t, 6> oldMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  const std::array<uint8_t, 6> newMac = {0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC};
  auto asBytes = [](const std::array<uint8_t, 6>& mac) {
    return std::string(reinterpret_cast<const char*>(mac.data()), mac.size());
  };
  Settings s;
  s.cardSelected = -1;
  SaveSettings(s, &newMac);
  EXPECT_FALSE(Stored("CardMACSelected").has_value());

  Plant("CardMACSelected", Binary(asBytes(oldMac)));
  SaveSettings(s, &newMac);
  EXPECT_EQ(Stored("CardMACSelected"), Binary(asBytes(oldMac)));

  s.cardSelected = 1;
  SaveSettings(s, nullptr);
  EXPECT_EQ(Stored("CardMACSelected"), Binary(asBytes(oldMac)));
  SaveSettings(s, &newMac);
  EXPECT_EQ(Stored("CardMACSelected"), Binary(asBytes(newMac)));
}

TEST_F(SettingsStoreTest, StoredValuesOfTheWrongSizeOrType) {
  struct Case {
    const char* name;
    StoredValue stored;
  };
  const Case cases[] = {
      {"ChatID", {REG_DWORD, std::string("\x07\x00", 2)}},     // too short: not a number
      {"PingTime", {REG_BINARY, std::string(8, '\x01')}},       // too long for the member
      {"HAtomTime", {REG_SZ, std::string("abc\0", 4)}},         // 4 bytes: taken as they are
      {"HAtomUrl", {REG_SZ, std::string(513, 'h')}},            // too long: keeps its default
      {"Login", {REG_SZ, std::string(513, 'l')}},               // too long: empty
      {"ModemNumber", {REG_SZ, std::string(512, 'm')}},         // fits without terminator
      {"ChatNick", {REG_DWORD, std::string("\x41\x42\x00\x43", 4)}},  // read up to the zero
      {"AOLExeName", {REG_SZ, std::string("aol\0junk", 8)}},
  };
  for (const Case& c : cases) Plant(c.name, c.stored);

  Settings s = Loaded();
  EXPECT_EQ(s.chatID, -1);
  EXPECT_EQ(s.pingTime, 5);
  EXPECT_EQ(s.hAtomTime, 0x00636261);
  EXPECT_EQ(s.hAtomUrl, kDefaultHAtomUrl);
  EXPECT_EQ(s.login, "");
  EXPECT_EQ(s.modemNumber, std::string(511, 'm'));
  EXPECT_EQ(s.chatNick, "AB");
  EXPECT_EQ(s.aolStrings[kAolExeName], "aol");
}

TEST_F(SettingsStoreTest, LongTextsAreCutTo511BytesOnACharacterBoundary) {
  Settings s;
  s.login = std::string(600, 'x');
  s.chatNick = std::string(511, 'n');
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "é";
  s.email = accents;
  s.savePassword = 1;
  s.password = std::string(700, 'p');
  SaveSettings(s, nullptr);

  EXPECT_EQ(Stored("Login")->bytes.size(), 512u);
  Settings loaded = Loaded();
  EXPECT_EQ(loaded.login, std::string(511, 'x'));
  EXPECT_EQ(loaded.chatNick, s.chatNick);
  EXPECT_EQ(loaded.email, accents.substr(0, 510));
  EXPECT_EQ(loaded.password, std::string(511, 'p'));
}

TEST_F(SettingsStoreTest, PlanVolumeIsLeftAloneByLoadAndSave) {
  Settings s = Loaded();
  SaveSettings(s, nullptr);
  EXPECT_FALSE(Stored("Forfait en Mo").has_value());

  Plant("Forfait en Mo", Dword(1234));
  s = Loaded();
  SaveSettings(s, nullptr);
  EXPECT_EQ(Stored("Forfait en Mo"), Dword(1234));
}

}  // namespace
