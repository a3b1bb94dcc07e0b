#include "platform/registry/RegistryDatabase.h"

#include "platform/registry/RegistryPath.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace registry_detail {
namespace {

// Long enough for another copy of the program to finish a save.
std::atomic<int> lockWaitMs{10000};
// A wait for the store ran out and no write has got through since.
std::atomic<bool> storeHeld{false};

int LockWaitMs() { return storeHeld.load() ? 0 : lockWaitMs.load(); }

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY,"
    "  parent INTEGER REFERENCES keys(id),"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  class TEXT NOT NULL DEFAULT '',"
    "  UNIQUE(parent, name));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  key INTEGER NOT NULL REFERENCES keys(id),"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(key, name)) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO keys(id, parent, name) VALUES(0, NULL, 'HKEY_CURRENT_USER');";

// Makes the file private before SQLite touches it; SQLite gives its -wal and
// -shm files the same mode as the database file.
bool CreatePrivateFile(const std::string& path) {
  // Most opens find it made already: one look, no folder walk.
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && (existing.st_mode & 077) == 0) return true;
  if (!MakeParentFolders(path)) return false;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0;
  if (ok && (info.st_mode & 077) != 0) ok = fchmod(fd, 0600) == 0;
  ::close(fd);
  return ok;
}

std::atomic<bool> readOnly{false};

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// -1 when there is no such file.
off_t FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// The path as a file: URI, its signs that URIs give a meaning escaped.
std::string FileUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7F) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

}  // namespace

LONG Database::Open(const std::string& path, bool create, std::unique_ptr<Database>* result) {
  if (path.empty()) return ERROR_CANTOPEN;
  if (readOnly.load(std::memory_order_relaxed)) return OpenReadOnly(path, create, result);
  if (create) {
    if (!CreatePrivateFile(path)) return ERROR_CANTOPEN;
  } else if (!FileExists(path)) {
    return ERROR_FILE_NOT_FOUND;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<Database> db(new Database(raw, path));
  if (rc != SQLITE_OK) return db->Failure(rc, ERROR_CANTOPEN);
  sqlite3_busy_timeout(raw, LockWaitMs());
  if (rc = db->UseWriteAheadLog(); rc != SQLITE_OK) return db->Failure(rc, ERROR_CANTOPEN);
  if (rc = ChooseSyncMode(raw, path); rc != SQLITE_OK) return db->Failure(rc, ERROR_CANTOPEN);
  if (const LONG schema = db->EnsureSchema(); schema != ERROR_SUCCESS) return schema;
  *result = std::move(db);
  return ERROR_SUCCESS;
}

// Changes and makes nothing: no -wal or -shm file, no lock file, the log
// mode the program set, a store without its tables refused rather than
// completed. Without a live log (no -wal beside the store: no program has
// it open) the file is read as immutable, with no lock and no shared memory,
// which a folder the user cannot write allows. With one, the program's log
// and shared memory are read as they are, and a store held by another
// process answers ERROR_LOCK_VIOLATION at once.
LONG Database::OpenReadOnly(const std::string& path, bool create, std::unique_ptr<Database>* result) {
  if (create) return ERROR_ACCESS_DENIED;
  if (!FileExists(path)) return ERROR_FILE_NOT_FOUND;
  const bool liveLog = FileSize(path + "-wal") > 0;
  const std::string uri = FileUri(path) + (liveLog ? "?mode=ro" : "?mode=ro&immutable=1");
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  std::unique_ptr<Database> db(new Database(raw, path));
  if (rc != SQLITE_OK) return db->Failure(rc, ERROR_CANTOPEN);
  sqlite3_busy_timeout(raw, 0);
  Statement probe(*db, "SELECT 1 FROM sqlite_master WHERE name = 'vals'");
  rc = probe.Step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_CANTOPEN : db->Failure(rc, ERROR_CANTOPEN);
  *result = std::move(db);
  return ERROR_SUCCESS;
}

void SetReadOnly(bool on) { readOnly.store(on, std::memory_order_relaxed); }

bool IsReadOnly() { return readOnly.load(std::memory_order_relaxed); }

LONG Database::Failure(int sqliteResult, LONG otherwise) const {
  const int primary = sqliteResult & 0xFF;
  const int systemError = sqlite3_system_errno(db_);
  if (primary == SQLITE_FULL ||
      ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && (systemError == ENOSPC || systemError == EDQUOT)))
    return ERROR_DISK_FULL;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    storeHeld.store(true);
    sqlite3_busy_timeout(db_, 0);  // the rest of this key's calls too
    return ERROR_LOCK_VIOLATION;
  }
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return ERROR_BADDB;
  return otherwise;
}

LONG Database::Written() {
  storeHeld.store(false);
  return ERROR_SUCCESS;
}

Database::~Database() { sqlite3_close_v2(db_); }

// Turning the log on takes the file for a moment, and SQLite does not wait
// for that through the busy handler: another copy opening the same new file
// at once would make this open fail. Retry while the file is busy, until the
// lock wait; any other failure (a file that is no store, a full disk) is final.
int Database::UseWriteAheadLog() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMs());
  for (;;) {
    int rc = SQLITE_OK;
    {
      Statement st(*this, "PRAGMA journal_mode=WAL");
      rc = st.Step();
      if (rc == SQLITE_ROW && st.ColumnText(0) == "wal") return SQLITE_OK;
      if (rc == SQLITE_ROW) rc = SQLITE_BUSY;  // held in another journal mode for now
    }
    if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) return rc;
    if (std::chrono::steady_clock::now() >= deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int Database::Run(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

LONG Database::EnsureSchema() {
  {
    Statement probe(*this, "SELECT 1 FROM sqlite_master WHERE name = 'vals'");
    const int rc = probe.Step();
    if (rc == SQLITE_ROW) return ERROR_SUCCESS;
    if (rc != SQLITE_DONE) return Failure(rc, ERROR_CANTOPEN);
  }
  return InTransaction([this] {
    const int rc = Run(kSchema);
    return rc == SQLITE_OK ? ERROR_SUCCESS : Failure(rc, ERROR_CANTWRITE);
  });
}

Statement::Statement(Database& db, const char* sql) {
  prepared_ = sqlite3_prepare_v2(db.Handle(), sql, -1, &stmt_, nullptr);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::Bind(int index, const std::string& text) {
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Statement::BindBlob(int index, const void* data, std::size_t size) {
  // A null pointer would bind NULL; an empty value is a zero-length blob.
  if (size == 0) {
    sqlite3_bind_zeroblob(stmt_, index, 0);
    return;
  }
  sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT);
}

int Statement::Step() {
  if (stmt_ == nullptr) return prepared_ != SQLITE_OK ? prepared_ : SQLITE_ERROR;
  return sqlite3_step(stmt_);
}

int64_t Statement::ColumnInt64(int column) { return sqlite3_column_int64(stmt_, column); }

std::string Statement::ColumnText(int column) {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  int length = sqlite3_column_bytes(stmt_, column);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
                         : std::string();
}

const void* Statement::ColumnBlob(int column) { return sqlite3_column_blob(stmt_, column); }

int Statement::ColumnBytes(int column) { return sqlite3_column_bytes(stmt_, column); }

}  // namespace registry_detail

void RegistrySetLockWait(int milliseconds) {
  registry_detail::lockWaitMs.store(milliseconds);
  registry_detail::storeHeld.store(false);
}
