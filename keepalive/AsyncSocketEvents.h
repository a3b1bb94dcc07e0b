#pragma once
// Asynchronous socket events as window messages: a socket's connect and read
// events are watched on the UI thread and posted to a window as one numbered
// message (wParam the socket, lParam the event), as Winsock's asynchronous
// select did. Live on the thread that runs the Qt event loop.

#include <QSocketNotifier>
#include <QTimer>
#include <chrono>

#include "platform/ui/Messages.h"

class AsyncSocketEvents {
 public:
  // Winsock gave up on a connection that got no answer after about 21 seconds;
  // the kernel here keeps trying for minutes.
  static constexpr std::chrono::milliseconds kConnectTimeout{21000};

  // Starts watching `socket`, whose non-blocking connect is under way: its
  // completion, success, failure or time-out, posts the connect event once.
  AsyncSocketEvents(int socket, MessageTarget& window, UINT message,
                    std::chrono::milliseconds connectTimeout = kConnectTimeout);
  AsyncSocketEvents(const AsyncSocketEvents&) = delete;
  AsyncSocketEvents& operator=(const AsyncSocketEvents&) = delete;

  // A connect that failed at once still reports through its connect event.
  void PostConnectFailure(int error);

  // Data (or the peer's close) posts one read event; after the receiver has
  // read, this asks for the next one, as a recv re-enables FD_READ.
  void ReadDone();

 private:
  void OnConnectDone();
  void OnConnectTimeout();
  void OnReadable();
  void Post(uint16_t event, uint16_t error);

  int socket_;
  MessageTarget& window_;
  UINT message_;
  QSocketNotifier connectNotifier_;
  QSocketNotifier readNotifier_;
  QTimer connectTimer_;
  bool connected_ = false;
};
