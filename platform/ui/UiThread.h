#pragma once
// Hands work from any thread to the UI thread. The hand-over goes through a
// queue under a standard mutex, so that the thread sanitizer sees it; Qt is
// only told that there is work (through an eventfd), never handed the work
// itself from another thread. One queue for the process, as there is one UI
// thread: what a call posts may outlive its poster, and the alive token, not
// the queue, says whether it still runs.

#include <functional>
#include <memory>

// Makes the queue; call it on the UI thread once the application object
// exists (the first window handle does it).
void InitUiThread();
bool OnUiThread();

// Runs task on the UI thread later, unless alive has expired by then.
// Returns false when there is no UI thread to run it.
bool PostToUiThread(std::weak_ptr<void> alive, std::function<void()> task);

// Runs task on the UI thread and waits until it has run (at once when
// called on the UI thread). Returns false, without running it, when alive
// has expired or there is no UI thread.
bool RunOnUiThread(std::weak_ptr<void> alive, const std::function<void()>& task);
