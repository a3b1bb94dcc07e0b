#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

const QString kCatalogue = QStringLiteral("qtbase");

// The French of the few texts Qt 6 moved to a context that Debian's French
// catalogue does not have yet: the folder browser's "Type" column.
class MissingFrenchTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    static const struct {
      const char* english;
      const char* french;
    } texts[] = {{"Folder", "Dossier"}, {"Drive", "Lecteur"},     {"File", "Fichier"},
                 {"%1 File", "Fichier %1"}, {"Shortcut", "Raccourci"}, {"Unknown", "Inconnu"}};
    for (const auto& text : texts) {
      if (qstrcmp(source, text.english) == 0) return QString::fromUtf8(text.french);
    }
    return QString();
  }
};

// "pt_BR" of ".../qtbase_pt_BR.qm".
QString LanguageOfFile(const QString& path) {
  const QString name = path.section(QLatin1Char('/'), -1);
  return name.mid(kCatalogue.size() + 1).section(QLatin1Char('.'), 0, 0);
}

}  // namespace

QString InstallQtTranslations(const QLocale& locale) {
  static QTranslator* installed = nullptr;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(QCoreApplication::instance());
  // A locale of no language (C, POSIX) names no catalogue; one that Qt has
  // no catalogue for would leave English beside the program's French.
  const bool own = locale.language() != QLocale::C && translator->load(locale, kCatalogue, QStringLiteral("_"), folder);
  if (!own && !translator->load(kCatalogue + QStringLiteral("_fr"), folder)) {
    delete translator;
    return QString();
  }
  if (installed != nullptr) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  static QTranslator* const missingFrench = new MissingFrenchTexts(QCoreApplication::instance());
  QCoreApplication::removeTranslator(missingFrench);
  const QString language = LanguageOfFile(translator->filePath());
  if (language.startsWith(QStringLiteral("fr"))) QCoreApplication::installTranslator(missingFrench);
  QCoreApplication::installTranslator(translator);
  installed = translator;
  // Qt's widgets write numbers and dates the way of the language they speak
  // (the folder browser's dates follow the system's locale all the same).
  QLocale::setDefault(own ? locale : QLocale(QLocale::French, QLocale::France));
  return language;
}
