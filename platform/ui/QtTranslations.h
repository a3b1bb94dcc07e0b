#pragma once
// Qt's own texts (the folder browser's, an edit's context menu, the standard
// buttons) in the user's language when Qt has a catalogue for it, else in
// French, the language of the program's own texts. The catalogues are
// Debian's (qt6-translations-l10n), in Qt's translations folder.

#include <QLocale>
#include <QString>

// Loads the catalogue for the locale's language, or the French one, and
// installs it in the application, in place of one installed before. Returns
// the language loaded ("fr", "de", ...), empty when no catalogue could be
// read (Qt's texts then stay English). Call after the application object.
QString InstallQtTranslations(const QLocale& locale = QLocale::system());
