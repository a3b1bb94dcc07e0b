#pragma once
// A thin RAII layer over one SQLite connection to the store.

#include "platform/registry/Registry.h"

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace registry_detail {

// The key HKEY_CURRENT_USER stands for; every stored key descends from it.
constexpr int64_t kRootKeyId = 0;

class Database {
 public:
  // Opens the store at path. With create, the file (0600), its folders (0700)
  // and the schema are made when missing; without it a missing file is
  // ERROR_FILE_NOT_FOUND. In the read-only mode a create is
  // ERROR_ACCESS_DENIED, a file that is not a store ERROR_BADDB, a database
  // without the store's tables ERROR_CANTOPEN, a store another process holds
  // ERROR_LOCK_VIOLATION at once; nothing is ever made beside the file.
  static LONG Open(const std::string& path, bool create, std::unique_ptr<Database>* result);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* Handle() const { return db_; }
  const std::string& Path() const { return path_; }

  // Runs body inside BEGIN IMMEDIATE ... COMMIT; any result but success rolls back.
  template <typename Body>
  LONG InTransaction(Body body) {
    if (const int begun = Run("BEGIN IMMEDIATE"); begun != 0) return Failure(begun, ERROR_CANTWRITE);
    LONG result = body();
    if (result == ERROR_SUCCESS) {
      const int committed = Run("COMMIT");
      result = committed == 0 ? Written() : Failure(committed, ERROR_CANTWRITE);
    }
    if (result != ERROR_SUCCESS) Exec("ROLLBACK");
    return result;
  }

  bool Exec(const char* sql) { return Run(sql) == 0; }
  int Run(const char* sql);  // SQLite's result code

  // The registry result for a failed SQLite call: a full disk, a store held
  // by another process, a file that is no store; `otherwise` for the rest.
  LONG Failure(int sqliteResult, LONG otherwise) const;
  // A write got through: the store is no longer held. ERROR_SUCCESS.
  static LONG Written();

 private:
  Database(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  static LONG OpenReadOnly(const std::string& path, bool create, std::unique_ptr<Database>* result);
  LONG EnsureSchema();
  int UseWriteAheadLog();

  sqlite3* db_;
  std::string path_;
};

// Sets how a new connection to the store at path syncs: at each commit, or in
// the background when a StoreSync serves that store (StoreSync.h). SQLite's
// result code.
int ChooseSyncMode(sqlite3* db, const std::string& path);

// The process-wide read-only mode (RegistrySetReadOnly).
void SetReadOnly(bool on);
bool IsReadOnly();

// One prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  Statement(Database& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, int64_t value);
  void Bind(int index, const std::string& text);
  void BindBlob(int index, const void* data, std::size_t size);
  int Step();  // SQLITE_ROW, SQLITE_DONE or an error, the preparation's included
  int64_t ColumnInt64(int column);
  std::string ColumnText(int column);
  const void* ColumnBlob(int column);
  int ColumnBytes(int column);

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int prepared_ = 0;
};

}  // namespace registry_detail
