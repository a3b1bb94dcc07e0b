// orvandile-screenshot OUT.png [WINDOW-ID]: the X display's screen, or one
// window of it with its frame, to a PNG file. For the README's pictures and
// for looking at what a test left on the screen.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: orvandile-screenshot OUT.png [WINDOW-ID]\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  const WId window = argc == 3 ? static_cast<WId>(std::strtoul(argv[2], nullptr, 0)) : 0;
  const QPixmap picture = screen ? screen->grabWindow(window) : QPixmap();
  if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "orvandile-screenshot: cannot take or write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
