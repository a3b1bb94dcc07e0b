#include "platform/ui/QtMessageBoxPresenter.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "platform/ui/ModalRuns.h"
#include "platform/ui/UiThread.h"

std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& text, const std::string& caption, UINT style) {
  auto box = std::make_unique<QMessageBox>();
  box->setWindowTitle(QString::fromStdString(caption));
  box->setText(QString::fromStdString(text));
  box->setTextFormat(Qt::PlainText);
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
  }
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton escape = QMessageBox::NoButton;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons = QMessageBox::Ok | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
      break;
    case MB_YESNOCANCEL:
      buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    case MB_YESNO:
      buttons = QMessageBox::Yes | QMessageBox::No;
      break;
    case MB_RETRYCANCEL:
      buttons = QMessageBox::Retry | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    default:
      buttons = QMessageBox::Ok;
      escape = QMessageBox::Ok;
      break;
  }
  box->setStandardButtons(buttons);
  // Windows' button labels in the program's language.
  const struct {
    QMessageBox::StandardButton button;
    const char* label;
  } labels[] = {{QMessageBox::Ok, "OK"},         {QMessageBox::Cancel, "Annuler"}, {QMessageBox::Abort, "Abandonner"},
                {QMessageBox::Retry, "Réessayer"}, {QMessageBox::Ignore, "Ignorer"}, {QMessageBox::Yes, "Oui"},
                {QMessageBox::No, "Non"}};
  for (const auto& label : labels) {
    if (QAbstractButton* button = box->button(label.button)) {
      button->setText(QString::fromUtf8(label.label));
    }
  }
  if (escape != QMessageBox::NoButton) {
    box->setEscapeButton(escape);
  }
  return box;
}

int WindowsAnswer(int qtButton) {
  switch (qtButton) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
  }
}

QtMessageBoxPresenter::QtMessageBoxPresenter() : alive_(std::make_shared<int>(0)) { InitUiThread(); }

QtMessageBoxPresenter::~QtMessageBoxPresenter() {
  for (QMessageBox* box : told_) delete box;
}

int QtMessageBoxPresenter::Show(const std::string& text, const std::string& caption, UINT style) {
  int answer = IDCANCEL;
  RunOnUiThread(alive_, [&] {
    std::unique_ptr<QMessageBox> box = BuildMessageBox(text, caption, style);
    // The application's quit closes the box as if cancelled.
    ModalRun run(nullptr, [&box] { box->done(0); });
    if (!QuitPosted()) {
      answer = WindowsAnswer(box->exec());
    }
  });
  return answer;
}

void QtMessageBoxPresenter::Tell(const std::string& text, const std::string& caption, UINT style) {
  PostToUiThread(alive_, [this, text, caption, style] {
    QMessageBox* box = BuildMessageBox(text, caption, (style & ~MB_TYPEMASK) | MB_OK).release();
    box->setWindowModality(Qt::NonModal);
    told_.insert(box);
    QObject::connect(box, &QDialog::finished, box, [this, box] {
      told_.erase(box);
      box->deleteLater();
    });
    box->show();
  });
}
