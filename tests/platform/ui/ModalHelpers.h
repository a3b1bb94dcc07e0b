#pragma once
// Answers the next modal window that opens, from inside its event loop.

#include <QApplication>
#include <QTimer>
#include <functional>

// Calls answer with the modal widget once one is open; polls every few ms.
inline void WhenModalOpens(std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      answer(modal);
    }
  });
  poll->start(5);
}
