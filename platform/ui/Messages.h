#pragma once
// Numbered window messages, as the program's parts exchange them.

#include "platform/WinTypes.h"

// Something that receives numbered messages: the dialog windows implement it.
// PostMessage queues the message for the receiver's thread and returns at
// once; SendMessage from another thread waits until the receiver's thread has
// handled it. Both may be called from any thread.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
