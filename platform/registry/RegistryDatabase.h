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
  // ERROR_ACCESS_DENIED, and a file that is not a store ERROR_CANTOPEN.
  static LONG Open(const std::string& path, bool create, std::unique_ptr<Database>* result);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* Handle() const { return db_; }
  const std::string& Path() const { return path_; }

  // Runs body inside BEGIN IMMEDIATE ... COMMIT; any result but success rolls back.
  template <typename Body>
  LONG InTransaction(Body body) {
    if (!Exec("BEGIN IMMEDIATE")) return ERROR_CANTWRITE;
    LONG rc = body();
    if (rc == ERROR_SUCCESS && !Exec("COMMIT")) rc = ERROR_CANTWRITE;
    if (rc != ERROR_SUCCESS) Exec("ROLLBACK");
    return rc;
  }

  bool Exec(const char* sql);

 private:
  Database(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  static LONG OpenReadOnly(const std::string& path, bool create, std::unique_ptr<Database>* result);
  bool EnsureSchema();
  bool HasSchema();
  bool UseWriteAheadLog();

  sqlite3* db_;
  std::string path_;
};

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
  int Step();  // SQLITE_ROW, SQLITE_DONE or an error
  int64_t ColumnInt64(int column);
  std::string ColumnText(int column);
  const void* ColumnBlob(int column);
  int ColumnBytes(int column);

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace registry_detail
