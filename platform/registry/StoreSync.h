#pragma once
// The store's flushes to disk on a thread of their own, for a process whose
// threads must not wait for the disk (the program's UI thread writes the daily
// counters, the route journal and the settings). While a StoreSync runs, the
// process's connections to its store commit without syncing (a crash of the
// program still loses nothing committed) and never checkpoint; this thread
// syncs the log after each commit, so that a crash of the machine loses at
// most the writes of the last moment, copies the log into the store when it
// has grown, and writes the first frame of each new log itself (its writer
// syncs it). It keeps a connection of its own open, so that closing a key is
// never the last close, which would checkpoint on the caller's thread.
//
// Without one, each commit syncs on the writer's thread, as before.

#include <chrono>
#include <memory>
#include <string>

class StoreSync {
 public:
  // Serves the store at `path` (the process's store by default); one at a
  // time per process. Its start, on its thread, opens its connection and
  // begins the log (one sync), which Flush waits for: start it before the
  // first write.
  explicit StoreSync(const std::string& path);
  StoreSync();
  // Syncs what is left and closes its connection: the process's last one
  // copies the log into the store and removes it.
  ~StoreSync();
  StoreSync(const StoreSync&) = delete;
  StoreSync& operator=(const StoreSync&) = delete;

  // Waits until the start is over and every commit made so far is on disk;
  // false when that took longer than `bound`.
  bool Flush(std::chrono::milliseconds bound = std::chrono::seconds(10));

  // Log frames past which the log is copied into the store and started anew.
  static constexpr int kCheckpointFrames = 1000;

  struct State;

 private:
  std::shared_ptr<State> state_;
};
