#include "session/AolTexts.h"

#include <gtest/gtest.h>

namespace {

struct BeginsWithCase {
  const char* text;
  const char* prefix;
  bool expected;
};

TEST(AolTextsTest, BeginsWithComparesAsciiLettersWithoutCaseAndOtherBytesExactly) {
  const BeginsWithCase cases[] = {
      {"Connexion", "Connexion", true},
      {"connexion en cours", "Connexion", true},
      {"CONNEXION", "connexion", true},
      {"Conn", "Connexion", false},
      {"anything", "", true},
      {"", "", true},
      {"", "A", false},
      {"a bientôt", "A Bientôt", true},
      {"A BIENTÔT", "A Bientôt", false},  // Ô and ô are other bytes
      {"A Bientot", "A Bientôt", false},
      {"MOT DE PASSE ENREGISTRÉ", "Mot de passe enregistré", false},
      {"mot de passe enregistré !", "Mot de passe enregistré", true},
  };
  for (const BeginsWithCase& c : cases) {
    EXPECT_EQ(BeginsWith(c.text, c.prefix), c.expected) << c.text << " / " << c.prefix;
  }
}

TEST(AolTextsTest, WithoutFirstCharacterDropsOneWholeCharacter) {
  EXPECT_EQ(WithoutFirstCharacter(" Bienvenue"), "Bienvenue");
  EXPECT_EQ(WithoutFirstCharacter("éBienvenue"), "Bienvenue");
  EXPECT_EQ(WithoutFirstCharacter("€Bienvenue"), "Bienvenue");
  EXPECT_EQ(WithoutFirstCharacter("x"), "");
  EXPECT_EQ(WithoutFirstCharacter(""), "");
}

}  // namespace
