// Which thread waits for the disk: SQLite's own files, seen through a VFS
// that passes every call on to the system's and notes each sync with the
// thread that made it and the file it was for.

#include "platform/registry/StoreSync.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/RegKey.h"
#include "tests/platform/registry/TempRegistry.h"

namespace {

struct SyncSeen {
  std::thread::id thread;
  std::string file;
};

std::mutex seenMutex;
std::vector<SyncSeen> seen;  // guarded by seenMutex
sqlite3_vfs* real = nullptr;

struct CountedFile {
  sqlite3_file base;
  sqlite3_file* inner;  // the system VFS's file, right after this one
  std::string* name;
};

sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<CountedFile*>(file)->inner; }

int Close(sqlite3_file* file) {
  auto* counted = reinterpret_cast<CountedFile*>(file);
  const int rc = counted->inner->pMethods ? counted->inner->pMethods->xClose(counted->inner) : SQLITE_OK;
  delete counted->name;
  return rc;
}
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Inner(f)->pMethods->xTruncate(Inner(f), s); }
int Sync(sqlite3_file* f, int flags) {
  {
    std::lock_guard lock(seenMutex);
    seen.push_back({std::this_thread::get_id(), *reinterpret_cast<CountedFile*>(f)->name});
  }
  return Inner(f)->pMethods->xSync(Inner(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Inner(f)->pMethods->xFileSize(Inner(f), s); }
int Lock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); }
int Unlock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); }
int CheckReservedLock(sqlite3_file* f, int* r) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Inner(f)->pMethods->xFileControl(Inner(f), op, a); }
int SectorSize(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); }
int ShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) {
  return Inner(f)->pMethods->xShmMap(Inner(f), i, s, e, p);
}
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return Inner(f)->pMethods->xShmLock(Inner(f), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return Inner(f)->pMethods->xShmUnmap(Inner(f), d); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Inner(f)->pMethods->xFetch(Inner(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Inner(f)->pMethods->xUnfetch(Inner(f), o, p); }

const sqlite3_io_methods kCountedMethods = {
    3,        Close,           Read,          Write,       Truncate,   Sync,   FileSize,
    Lock,     Unlock,          CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
    ShmMap,   ShmLock,         ShmBarrier,    ShmUnmap,    Fetch,      Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* counted = reinterpret_cast<CountedFile*>(file);
  counted->inner = reinterpret_cast<sqlite3_file*>(counted + 1);
  counted->inner->pMethods = nullptr;
  counted->name = new std::string(name ? name : "");
  const int rc = real->xOpen(real, name, counted->inner, flags, outFlags);
  counted->base.pMethods = rc == SQLITE_OK ? &kCountedMethods : nullptr;
  if (rc != SQLITE_OK) delete counted->name;
  return rc;
}

// Every connection of the test's process opens through it.
void InstallCountingVfs() {
  static sqlite3_vfs counting;
  if (real != nullptr) return;
  real = sqlite3_vfs_find(nullptr);
  counting = *real;
  counting.zName = "counting";
  counting.szOsFile = static_cast<int>(sizeof(CountedFile)) + real->szOsFile;
  counting.xOpen = Open;
  sqlite3_vfs_register(&counting, 1);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class StoreSyncTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallCountingVfs();
    std::lock_guard lock(seenMutex);
    seen.clear();
  }

  // Syncs so far of files whose name ends with `suffix` ("" for all), by
  // this thread or by others.
  int Syncs(bool byThisThread, const std::string& suffix = "") const {
    std::lock_guard lock(seenMutex);
    int count = 0;
    for (const SyncSeen& sync : seen) {
      if ((sync.thread == std::this_thread::get_id()) == byThisThread && EndsWith(sync.file, suffix)) ++count;
    }
    return count;
  }
  void ForgetSyncs() {
    std::lock_guard lock(seenMutex);
    seen.clear();
  }

  static bool FileThere(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
  }
  static off_t SizeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
  }

  // The store file alone, its log left aside.
  std::optional<uint32_t> InStoreFileAlone(const std::string& key, const std::string& name) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + temp_.path() + "?immutable=1";
    std::optional<uint32_t> found;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db,
                         "SELECT v.data FROM vals v JOIN keys k ON v.key = k.id WHERE k.name = ?1 AND v.name = ?2",
                         -1, &st, nullptr);
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_bytes(st, 0) == 4) {
        uint32_t value = 0;
        std::memcpy(&value, sqlite3_column_blob(st, 0), 4);
        found = value;
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return found;
  }

  TempRegistry temp_;
};

TEST_F(StoreSyncTest, WithoutItEachCommitSyncsOnTheWritersThread) {
  const RegKey key = RegKey::Create("Software\\Orvandile");
  ForgetSyncs();
  for (uint32_t day = 1; day <= 3; ++day) ASSERT_EQ(key.WriteNumber("Day", day), ERROR_SUCCESS);
  EXPECT_GE(Syncs(true, "-wal"), 3);
}

TEST_F(StoreSyncTest, WritersNeverSyncAndEveryCommitReachesTheDiskFromItsThread) {
  // The store is there before the program starts, as it is from the second run on.
  RegKey::Create("Software\\Orvandile").WriteText("Login", "jean");
  ForgetSyncs();
  {
    StoreSync sync;
    // The program starts it before its window, long before its first write.
    ASSERT_TRUE(sync.Flush());
    // Every kind of write, each key opened and closed as the callers do.
    for (uint32_t day = 1; day <= 5; ++day) {
      ASSERT_EQ(RegKey::Create("Software\\Orvandile\\Stats\\07-2001").WriteNumber("Day05_InBytes", day * 1000),
                ERROR_SUCCESS);
    }
    ASSERT_EQ(RegKey::Create("Software\\Orvandile\\Journal").WriteText("Route", "0.0.0.0/1"), ERROR_SUCCESS);
    ASSERT_EQ(RegKey::Create("Software\\Orvandile\\Journal").DeleteValue("Route"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Orvandile\\Journal"), ERROR_SUCCESS);
    EXPECT_EQ(RegKey::Open("Software\\Orvandile\\Stats\\07-2001").ReadNumber("Day05_InBytes"), 5000u)
        << "a write is read back at once";
    EXPECT_EQ(Syncs(true), 0) << "the writer waited for the disk";

    ASSERT_TRUE(sync.Flush());
    EXPECT_GE(Syncs(false, "-wal"), 1) << "the commits were never synced";
    EXPECT_TRUE(FileThere(temp_.path() + "-wal")) << "a key's close took the log away";
  }
  // Its connection was the last: the log went into the store and is gone.
  EXPECT_FALSE(FileThere(temp_.path() + "-wal"));
  EXPECT_EQ(InStoreFileAlone("07-2001", "Day05_InBytes"), 5000u);
  EXPECT_EQ(Syncs(true), 0);
}

TEST_F(StoreSyncTest, TheLogIsCopiedIntoTheStoreAndStartedAnewOffTheWritersThread) {
  RegKey::Create("Software\\Orvandile").WriteText("Login", "jean");
  ForgetSyncs();
  StoreSync sync;
  ASSERT_TRUE(sync.Flush());
  // Several frames a commit, enough commits for a few turns of the log.
  off_t largestLog = 0;
  for (int i = 0; i < 400; ++i) {
    // Bytes that differ from the last write's: the same ones write no page.
    const RegValue blob{REG_BINARY, std::string(6 * 4096, static_cast<char>('a' + i % 26))};
    ASSERT_EQ(RegKey::Create("Software\\Orvandile\\Big").WriteValue("Blob" + std::to_string(i % 7), blob),
              ERROR_SUCCESS);
    // The next write comes once the last is synced, as the counters' come
    // seconds apart.
    ASSERT_TRUE(sync.Flush());
    largestLog = std::max(largestLog, SizeOf(temp_.path() + "-wal"));
  }
  EXPECT_EQ(Syncs(true), 0) << "the writer waited for the disk";
  EXPECT_GE(Syncs(false, ".sqlite3"), 2) << "the log was never copied into the store";
  // A log page is 4096 bytes and a 24-byte frame header; a commit adds a few.
  EXPECT_LT(largestLog, (StoreSync::kCheckpointFrames + 16) * (4096 + 24) + 32) << "the log grew without bound";
}

TEST_F(StoreSyncTest, AProgramKilledAfterItsCommitsLosesNoneOfThem) {
  RegKey::Create("Software\\Orvandile").WriteText("Login", "jean");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StoreSync sync;
    if (!sync.Flush()) _exit(2);
    const RegKey key = RegKey::Create("Software\\Orvandile\\Stats\\07-2001");
    for (uint32_t day = 1; day <= 20; ++day) {
      if (key.WriteNumber("Day" + std::to_string(day), day) != ERROR_SUCCESS) _exit(3);
    }
    // Ended with the key, its connection and the log all open, nothing synced on purpose.
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed before its end: " << WEXITSTATUS(status);
  const RegKey key = RegKey::Open("Software\\Orvandile\\Stats\\07-2001");
  for (uint32_t day = 1; day <= 20; ++day) EXPECT_EQ(key.ReadNumber("Day" + std::to_string(day)), day) << day;
}

}  // namespace
