// A Qt line edit in a window of its own, for the typing tests.
//   qt-line-edit-probe CAPTION
// Prints "ready WINDOW" once shown, then "text T" after each change and
// "enter T" on Enter, one line each; Enter empties the field.

#include <QApplication>
#include <QLineEdit>

#include <cstdio>

namespace {

void Say(const char* what, const QString& text) {
  std::printf("%s %s\n", what, text.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLineEdit edit;
  edit.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("Qt probe"));
  QObject::connect(&edit, &QLineEdit::textChanged, [](const QString& text) { Say("text", text); });
  QObject::connect(&edit, &QLineEdit::returnPressed, [&edit] {
    Say("enter", edit.text());
    edit.clear();
  });
  edit.show();
  edit.setFocus();
  Say("ready", QString::number(edit.winId()));
  return application.exec();
}
