#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

const QString kCatalogue = QStringLiteral("qtbase");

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
  QCoreApplication::installTranslator(translator);
  installed = translator;
  // Qt's dialogs write dates and sizes the way of the language they speak.
  QLocale::setDefault(own ? locale : QLocale(QLocale::French, QLocale::France));
  return LanguageOfFile(translator->filePath());
}
