// Qt's own texts follow the user's language where Debian ships Qt a
// catalogue for it, and are French otherwise, as the program's are.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/ui/QtTranslations.h"

namespace {

TEST(QtTranslations, TheLocalesLanguageWhereQtSpeaksItElseFrench) {
  const struct {
    const char* locale;
    const char* language;
    const char* selectAll;  // an edit's context menu item
    const char* folder;     // the folder browser's type of a folder, which the French catalogue lacks
  } cases[] = {
      {"C", "fr", "Tout sélectionner", "Dossier"},  // no language chosen
      {"fr_FR", "fr", "Tout sélectionner", "Dossier"},
      {"fr_CA", "fr", "Tout sélectionner", "Dossier"},  // the language's catalogue serves its countries
      {"de_DE", "de", "Alles auswählen", "Verzeichnis"},
      {"pt_BR", "pt_BR", "Selecionar tudo", "Folder"},
      {"sw_KE", "fr", "Tout sélectionner", "Dossier"},  // Qt has no Swahili
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstallQtTranslations(QLocale(QString::fromLatin1(c.locale))).toStdString(), c.language) << c.locale;
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Select All").toStdString(), c.selectAll) << c.locale;
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder").toStdString(), c.folder) << c.locale;
  }
}

TEST(QtTranslations, QtsDialogsWriteDatesInTheLanguageTheySpeak) {
  InstallQtTranslations(QLocale::c());
  EXPECT_EQ(QLocale().language(), QLocale::French);
  InstallQtTranslations(QLocale(QStringLiteral("de_DE")));
  EXPECT_EQ(QLocale().language(), QLocale::German);
}

}  // namespace
