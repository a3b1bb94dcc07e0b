#include "platform/registry/StoreSync.h"

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/registry/RegistryDatabase.h"
#include "platform/registry/RegistryPath.h"

using registry_detail::Database;

struct StoreSync::State {
  explicit State(std::string file) : path(std::move(file)) {}

  void Run();
  void SyncOnce(int frames);
  void OpenKeeper();
  void SyncLog();
  void Checkpoint();

  const std::string path;
  std::mutex mutex;
  std::condition_variable noted;
  std::condition_variable synced;
  bool stop = false;
  bool started = false;        // the connection tried and the log begun; guarded by mutex
  uint64_t commits = 0;        // noted so far; guarded by mutex
  uint64_t commitsSynced = 0;  // guarded by mutex
  int frames = 0;              // in the log at the last commit; guarded by mutex
  std::unique_ptr<Database> keeper;  // the thread's own
  std::thread thread;
};

namespace {

// The one StoreSync of the process, as the connections' commit hook sees it.
std::mutex activeMutex;
std::shared_ptr<StoreSync::State> active;  // guarded by activeMutex

int OnCommitted(void*, sqlite3*, const char*, int frames) {
  std::shared_ptr<StoreSync::State> state;
  {
    std::lock_guard lock(activeMutex);
    state = active;
  }
  if (state) {
    std::lock_guard lock(state->mutex);
    ++state->commits;
    state->frames = frames;
    state->noted.notify_one();
  }
  return SQLITE_OK;
}

}  // namespace

namespace registry_detail {

int ChooseSyncMode(sqlite3* db, const std::string& path) {
  bool served = false;
  {
    std::lock_guard lock(activeMutex);
    served = active && active->path == path;
  }
  if (!served) {
    // Each commit on disk before it returns: a crash, even of the machine,
    // loses at most the write under way.
    return sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  }
  // The hook takes the place of the automatic checkpoint as well.
  sqlite3_wal_hook(db, OnCommitted, nullptr);
  return sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

}  // namespace registry_detail

StoreSync::StoreSync() : StoreSync(registry_detail::DatabasePath()) {}

StoreSync::StoreSync(const std::string& path) : state_(std::make_shared<State>(path)) {
  {
    std::lock_guard lock(activeMutex);
    active = state_;
  }
  state_->thread = std::thread([state = state_] { state->Run(); });
}

StoreSync::~StoreSync() {
  {
    std::lock_guard lock(activeMutex);
    if (active == state_) active.reset();
  }
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
    state_->noted.notify_one();
  }
  state_->thread.join();
}

bool StoreSync::Flush(std::chrono::milliseconds bound) {
  std::unique_lock lock(state_->mutex);
  const uint64_t target = state_->commits;
  return state_->synced.wait_for(lock, bound,
                                 [&] { return state_->started && state_->commitsSynced >= target; });
}

void StoreSync::State::Run() {
  // Open from the start when the store is there: a key closed before would
  // be the last close. A log left empty or copied whole is begun here, or
  // the first write of the run would sync its header.
  OpenKeeper();
  if (keeper) Checkpoint();
  std::unique_lock lock(mutex);
  started = true;
  synced.notify_all();
  for (;;) {
    noted.wait(lock, [&] { return stop || commits != commitsSynced; });
    if (commits == commitsSynced) break;  // stopping, and nothing left
    const uint64_t target = commits;
    const int logFrames = frames;
    lock.unlock();
    SyncOnce(logFrames);
    lock.lock();
    commitsSynced = target;
    synced.notify_all();
  }
  lock.unlock();
  keeper.reset();  // the process's last connection checkpoints as it closes
}

void StoreSync::State::SyncOnce(int logFrames) {
  if (!keeper) OpenKeeper();
  if (!keeper) return;
  SyncLog();
  if (logFrames >= kCheckpointFrames) Checkpoint();
}

void StoreSync::State::OpenKeeper() {
  // A read-only process writes nothing and must make no log.
  if (registry_detail::IsReadOnly()) return;
  std::unique_ptr<Database> db;
  if (Database::Open(path, false, &db) != ERROR_SUCCESS) return;
  // Its own writes need no telling; its open has read the store, which holds
  // the log open for the run.
  sqlite3_wal_hook(db->Handle(), nullptr, nullptr);
  keeper = std::move(db);
}

void StoreSync::State::SyncLog() {
  // The keeper's own handle on the log: the same file the writers append to.
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(keeper->Handle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
      log == nullptr || log->pMethods == nullptr) {
    return;
  }
  log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
}

void StoreSync::State::Checkpoint() {
  int inLog = 0;
  int copied = 0;
  sqlite3* db = keeper->Handle();
  if (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &inLog, &copied) != SQLITE_OK) return;
  if (copied != inLog) return;  // a reader kept part of it
  // The next write starts the log anew and syncs its header: this thread
  // makes that write, the store's version number rewritten as it is.
  std::string rewrite = "PRAGMA user_version=";
  {
    registry_detail::Statement read(*keeper, "PRAGMA user_version");
    if (read.Step() != SQLITE_ROW) return;
    rewrite += std::to_string(read.ColumnInt64(0));
  }
  keeper->Run(rewrite.c_str());
}
