// The store when it fails: a file that is no store, a file another process
// holds, a disk with no room left. The settings and the daily counters say
// so, lose nothing already stored, and never write over a file they could
// not read.
#include "settings/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quota/CounterKeys.h"
#include "quota/DailyCounters.h"
#include "quota/testing/FakeCalendar.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/settings/SaveVariants.h"

namespace {

// Reads in binary mode, so the comparison with what was written sees each byte. A file that cannot
// be opened gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The daily counters of 15 July 2001, with every fault they report.
struct Counters {
  FakeCalendar calendar{LocalDate{15, 7, 2001}};
  std::vector<StoreFault> faults;
  // The lambda fills faults through this, so a Counters has to stay where it was built. The order
  // of the members matters too: calendar and faults exist before counters, which is built from
  // them, and outlive it.
  DailyCounters counters{calendar, {}, [this](StoreFault fault) { faults.push_back(fault); }};

  // Reads the registry directly instead of asking counters, so it shows what reached the store and
  // not what the object holds in memory. Month and day have to match the calendar above.
  std::optional<uint32_t> StoredIn() const {
    return ReadCounterValue(RegKey::Open(MonthKeyPath(7, 2001)), ReceivedValueName(15));
  }
};

TEST(StoreFaultTest, AFileThatIsNoStoreIsReportedAndNeverWritten) {
  TempRegistry temp;
  // An ofstream makes no folders: without this the notes would not be written and the test would
  // have no foreign file to offer.
  std::filesystem::create_directories(std::filesystem::path(temp.path()).parent_path());
  const std::string notes = "Mes notes, à ne pas perdre.\n" + std::string(5000, 'x');
  std::ofstream(temp.path(), std::ios::binary) << notes;

  Settings loaded;
  loaded.pingTime = 42;
  EXPECT_EQ(LoadSettings(loaded), StoreFault::kDamaged);
  EXPECT_EQ(loaded.pingTime, 42) << "what the caller had stays";
  EXPECT_EQ(SaveSettings(Variant(0), &kMacs[0]), StoreFault::kDamaged);
  Counters day;
  EXPECT_EQ(day.counters.UpdateDailyCounters(1000, 2000), 0);
  // Comparing the whole list checks the kind of fault and also that one failed update reports it
  // once.
  EXPECT_EQ(day.faults, std::vector<StoreFault>{StoreFault::kDamaged});
  EXPECT_EQ(FileBytes(temp.path()), notes);
  // SQLite keeps its write-ahead log beside the database under this suffix, so a log here would
  // mean the foreign file had been taken for a store.
  EXPECT_FALSE(std::filesystem::exists(temp.path() + "-wal"));
}

// Another process holds the store in one of two ways until it is told to
// let go: `exclusive` shuts out readers too, else only other writers wait.
class StoreHolder {
 public:
  // Forks a child that takes the lock, and returns only once the child has answered on the ready
  // pipe, so the lock is in place before the test goes on. The release pipe carries no data: the
  // child blocks reading it until the parent closes its end. When a pipe or the fork fails, held()
  // stays false.
  StoreHolder(const std::string& path, bool exclusive) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The child's own copy of the write end has to go, or its read below would never see the end
      // of the pipe and LetGo would wait for ever.
      close(release[1]);
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      // With a write-ahead log, BEGIN EXCLUSIVE alone still lets readers in, which is the second
      // case of the test below. The locking mode is what shuts them out, and it has to be set
      // before the transaction begins.
      if (exclusive) sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
      const int held = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
      const char answer = held == SQLITE_OK ? 'y' : 'n';
      (void)!write(ready[1], &answer, 1);
      char ignored = 0;
      (void)!read(release[0], &ignored, 1);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      // Leaves without running the exit handlers or flushing the buffered output that fork copied
      // from the test process.
      _exit(0);
    }
    // With the parent's write end closed, a child that dies without answering ends the read below
    // with 0 bytes, and held_ becomes false instead of the test hanging.
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char answer = 0;
    held_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~StoreHolder() { LetGo(); }

  bool held() const { return held_; }
  // Closing the pipe ends the child's read, and waiting for the child means its lock is gone on
  // return. Resetting pid_ makes a second call, such as the destructor's after an explicit one, do
  // nothing.
  void LetGo() {
    if (pid_ <= 0) return;
    close(release_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

TEST(StoreFaultTest, AStoreHeldByAnotherProcessIsReportedAndKeepsItsValues) {
  const struct {
    const char* how;
    bool exclusive;
    StoreFault load;
  } holds[] = {{"readers shut out too", true, StoreFault::kLocked}, {"writers only", false, StoreFault::kNone}};
  for (const auto& hold : holds) {
    SCOPED_TRACE(hold.how);
    TempRegistry temp;
    RegistrySetLockWait(200);
    ASSERT_EQ(SaveSettings(Variant(0), &kMacs[0]), StoreFault::kNone);
    Counters day;
    day.counters.UpdateDailyCounters(1000, 2000);
    std::string integrity;
    // Taken before the holder starts, since in the first case the lock would shut this read out
    // too.
    const Snapshot before = ReadAll(temp.path(), &integrity);

    StoreHolder holder(temp.path(), hold.exclusive);
    ASSERT_TRUE(holder.held());
    Settings loaded;
    EXPECT_EQ(LoadSettings(loaded), hold.load);
    // The variant and the address differ from those saved above, so any part of this save that got
    // through would show in the comparison with before.
    EXPECT_EQ(SaveSettings(Variant(1), &kMacs[1]), StoreFault::kLocked);
    EXPECT_EQ(day.counters.UpdateDailyCounters(900000, 2000), 0);
    EXPECT_EQ(day.faults, std::vector<StoreFault>{StoreFault::kLocked});
    EXPECT_EQ(SaveSettings(Variant(1), &kMacs[1]), StoreFault::kLocked) << "still held, and no wait this time";

    holder.LetGo();
    EXPECT_EQ(ReadAll(temp.path(), &integrity), before);
    EXPECT_EQ(day.counters.UpdateDailyCounters(1900000, 2000), 1) << "the counters go in once it is free";
    // The stored value is the total of the last update, neither a sum with the earlier 1000 nor
    // the 900000 that was refused.
    EXPECT_EQ(day.StoredIn(), 1900000u);
    EXPECT_EQ(SaveSettings(Variant(1), &kMacs[1]), StoreFault::kNone);
  }
}

// A tmpfs of its own in a mount namespace of the test's, gone with the process.
std::string MountSmallDisk(std::string* why) {
  if (geteuid() != 0) {
    *why = "needs root to mount a small tmpfs";
    return {};
  }
  // mkdtemp replaces the six X in place, so folder then holds the name of the folder it made.
  std::string folder = (std::filesystem::temp_directory_path() / "orv-full-XXXXXX").string();
  // The order counts: the process first gets its own mount namespace, then makes every mount in it
  // private, and only then mounts. Without the private step the new mount could spread to the
  // namespace the process came from.
  if (mkdtemp(folder.data()) == nullptr || unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=2m,mode=0700") != 0) {
    *why = std::string("could not mount a tmpfs: ") + std::strerror(errno);
    return {};
  }
  return folder;
}

// Fills the disk with one file, then gives back `leave` bytes of it.
bool FillDisk(const std::string& file, off_t leave) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'f');
  off_t size = 0;
  // Runs until a write fails. A short write just before that is counted with the bytes it did
  // write, so size stays the file's true length.
  for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;) size += n;
  // errno still belongs to the failed write here, and only a full disk counts as success. Leaving
  // 48 * 1024 bytes cuts twelve blocks of 4096 off the end; leaving 0 keeps the length as it is.
  // The comparison keeps the new length from going below zero.
  const bool full = errno == ENOSPC && ftruncate(fd, size > leave ? size - leave : 0) == 0;
  close(fd);
  return full;
}

TEST(StoreFaultTest, AFullDiskIsReportedAndLosesNothingStored) {
  // What the second save would have written, from a store with room.
  Snapshot second;
  {
    // The inner scope ends this store before ORVANDILE_REGISTRY is set to the small disk, so
    // nothing its destructor does can come after that.
    TempRegistry roomy;
    SaveSettings(Variant(1), &kMacs[1]);
    std::string integrity;
    second = ReadAll(roomy.path(), &integrity);
  }
  std::string why;
  const std::string disk = MountSmallDisk(&why);
  if (disk.empty()) GTEST_SKIP() << why;
  const std::string store = disk + "/store/registry.sqlite3";
  setenv("ORVANDILE_REGISTRY", store.c_str(), 1);

  for (const off_t leave : {off_t{0}, off_t{48 * 1024}}) {
    SCOPED_TRACE("bytes left: " + std::to_string(leave));
    // Each pass starts from a new store, so the values accepted at the end can only come from this
    // pass.
    std::filesystem::remove_all(disk + "/store");
    ASSERT_EQ(SaveSettings(Variant(0), &kMacs[0]), StoreFault::kNone);
    Counters day;
    ASSERT_EQ(day.counters.UpdateDailyCounters(1000, 2000), 1);
    std::string integrity;
    const Snapshot first = ReadAll(store, &integrity);

    ASSERT_TRUE(FillDisk(disk + "/filler", leave));
    EXPECT_EQ(SaveSettings(Variant(1), &kMacs[1]), StoreFault::kDiskFull);
    // Ten rising totals, 100000 to 1000000. Their results are not checked, because with a little
    // room left some may go in.
    for (uint32_t in = 100000; in <= 1000000; in += 100000) day.counters.UpdateDailyCounters(in, 2000);
    // With a little room the save's own log, dropped as it closed, left
    // some for the counters.
    if (leave == 0) {
      EXPECT_FALSE(day.faults.empty());
    }
    for (const StoreFault fault : day.faults) EXPECT_EQ(fault, StoreFault::kDiskFull);

    std::filesystem::remove(disk + "/filler");
    const Snapshot now = ReadAll(store, &integrity);
    EXPECT_EQ(integrity, "ok");
    ASSERT_EQ(now.size(), first.size());
    // Each value has to be wholly the old or wholly the new one; a mix of old and new across names
    // is accepted. Names that begin with Day are passed over, as the updates above may have
    // changed them.
    for (const auto& [name, bytes] : now) {
      if (name.starts_with("Day")) continue;
      EXPECT_TRUE(bytes == first.at(name) || bytes == second.at(name)) << name;
    }
    const uint32_t storedIn = day.StoredIn().value_or(0);
    EXPECT_TRUE(storedIn == 1000 || storedIn % 100000 == 0) << storedIn;
    EXPECT_EQ(day.counters.UpdateDailyCounters(1100000, 2000), 1) << "room again: the day's value goes in";
    EXPECT_EQ(day.StoredIn(), 1100000u);
  }
}

}  // namespace
