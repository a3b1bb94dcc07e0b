#include "platform/ui/ModalRuns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <algorithm>
#include <vector>

#include "platform/ui/Wnd.h"

namespace {

CWnd* mainWindow = nullptr;
std::vector<ModalRun*> runs;
bool quitPosted = false;
int quitCode = 0;

// Turns the application's quit into ours, so that the windows are not asked
// to close (a dialog that refuses Cancel would refuse it).
class QuitEventFilter : public QObject {
 public:
  explicit QuitEventFilter(QObject* application) : QObject(application) { application->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Quit) {
      PostQuitMessage(0);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

void WatchApplicationQuit() {
  static QObject* filter = nullptr;
  if (filter == nullptr && QCoreApplication::instance() != nullptr) {
    filter = new QuitEventFilter(QCoreApplication::instance());
    QObject::connect(filter, &QObject::destroyed, [] { filter = nullptr; });
  }
}

}  // namespace

void SetMainWnd(CWnd* window) {
  mainWindow = window;
  WatchApplicationQuit();
}

CWnd* AfxGetMainWnd() { return mainWindow; }

ModalRun::ModalRun(CWnd* window, std::function<void()> end) : window_(window), end_(std::move(end)) {
  WatchApplicationQuit();
  runs.push_back(this);
}

ModalRun::~ModalRun() {
  runs.erase(std::remove(runs.begin(), runs.end(), this), runs.end());
  if (runs.empty()) {
    quitPosted = false;
  }
}

CWnd* DefaultModalOwner(const CWnd* dialog) {
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    CWnd* window = (*run)->window_;
    if (window != nullptr && window != dialog && window->IsWindow()) {
      return window;
    }
  }
  return mainWindow != dialog && mainWindow != nullptr && mainWindow->IsWindow() ? mainWindow : nullptr;
}

void PostQuitMessage(int exitCode) {
  quitPosted = true;
  quitCode = exitCode;
  // Innermost first; each end only asks its run to return, so the runs
  // unwind in order as the calls return.
  const std::vector<ModalRun*> underWay(runs.rbegin(), runs.rend());
  for (ModalRun* run : underWay) {
    if (std::find(runs.begin(), runs.end(), run) != runs.end() && run->end_) {
      run->end_();
    }
  }
}

bool QuitPosted() { return quitPosted; }

int QuitExitCode() { return quitCode; }
