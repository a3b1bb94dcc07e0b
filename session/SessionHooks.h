#pragma once
// The four moments of a session at which the main window acts. Each runs on
// the UI thread inside the supervisor tick; an empty one does nothing.

#include <functional>

struct SessionHooks {
  std::function<void()> OnSessionRecognised;
  std::function<void()> OnSessionEnded;
  std::function<void()> OnAddressesKnown;
  std::function<void()> OnPublicAddressKnown;
};
