#include "platform/registry/Registry.h"

#include "platform/registry/RegistryDatabase.h"
#include "platform/registry/RegistryPath.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

using registry_detail::Database;
using registry_detail::Statement;

// An open key: its own connection, so that keys may be used from different
// threads; the mutex keeps one handle's statements from interleaving.
struct RegistryKey {
  explicit RegistryKey(bool root = false) : isRoot(root) {}
  bool isRoot;
  std::unique_ptr<Database> db;
  int64_t id = registry_detail::kRootKeyId;
  REGSAM access = KEY_ALL_ACCESS;
  std::mutex mutex;
};

namespace {

constexpr int64_t kMissing = -1;

RegistryKey& RootKey() {
  static RegistryKey root(true);
  return root;
}

// Runs fn with a connection to the database that holds key, and the key's id.
// The root key holds no connection of its own: each call opens one.
template <typename Fn>
LONG WithKey(HKEY key, bool createFile, Fn fn) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if (key->isRoot) {
    std::unique_ptr<Database> db;
    LONG rc = Database::Open(registry_detail::DatabasePath(), createFile, &db);
    if (rc != ERROR_SUCCESS) return rc;
    return fn(*db, registry_detail::kRootKeyId);
  }
  std::lock_guard lock(key->mutex);
  return fn(*key->db, key->id);
}

int64_t FindChild(Database& db, int64_t parent, const std::string& name) {
  Statement st(db, "SELECT id FROM keys WHERE parent = ? AND name = ?");
  st.Bind(1, parent);
  st.Bind(2, name);
  if (st.Step() != SQLITE_ROW) return kMissing;
  return st.ColumnInt64(0);
}

int64_t FindPath(Database& db, int64_t start, const std::vector<std::string>& parts) {
  int64_t id = start;
  for (const auto& part : parts) {
    id = FindChild(db, id, part);
    if (id == kMissing) return kMissing;
  }
  return id;
}

bool KeyExists(Database& db, int64_t id) {
  Statement st(db, "SELECT 1 FROM keys WHERE id = ?");
  st.Bind(1, id);
  return st.Step() == SQLITE_ROW;
}

LONG NewHandle(std::unique_ptr<Database> db, int64_t id, REGSAM access, HKEY* result) {
  auto* key = new RegistryKey;
  key->db = std::move(db);
  key->id = id;
  key->access = access;
  *result = key;
  return ERROR_SUCCESS;
}

// A child key lives in its parent's database, whatever the environment says now.
int64_t ParentLocation(HKEY parent, std::string* path) {
  if (parent->isRoot) {
    *path = registry_detail::DatabasePath();
    return registry_detail::kRootKeyId;
  }
  std::lock_guard lock(parent->mutex);
  *path = parent->db->Path();
  return parent->id;
}

const char* NameOrEmpty(const char* name) { return name != nullptr ? name : ""; }

// What opening or creating a sub-key starts from: the parent's database, the
// parent's id in it, and the sub-key's path split into names.
struct SubKeyRequest {
  std::unique_ptr<Database> db;
  int64_t start = registry_detail::kRootKeyId;
  std::vector<std::string> parts;
};

LONG BeginSubKeyRequest(HKEY parent, const char* subKey, HKEY* result, bool createFile,
                        SubKeyRequest* request) {
  if (parent == nullptr) return ERROR_INVALID_HANDLE;
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  if (!registry_detail::SplitKeyPath(NameOrEmpty(subKey), &request->parts)) return ERROR_INVALID_PARAMETER;
  std::string path;
  request->start = ParentLocation(parent, &path);
  return Database::Open(path, createFile, &request->db);
}

}  // namespace

HKEY RegistryCurrentUser() { return &RootKey(); }

std::string RegistryDatabasePath() { return registry_detail::DatabasePath(); }

void RegistrySetReadOnly(bool readOnly) { registry_detail::SetReadOnly(readOnly); }

LONG RegOpenKeyEx(HKEY parent, const char* subKey, DWORD, REGSAM access, HKEY* result) {
  SubKeyRequest request;
  LONG rc = BeginSubKeyRequest(parent, subKey, result, false, &request);
  if (rc != ERROR_SUCCESS) return rc;
  Database& db = *request.db;
  if (!KeyExists(db, request.start)) return ERROR_FILE_NOT_FOUND;
  int64_t id = FindPath(db, request.start, request.parts);
  if (id == kMissing) return ERROR_FILE_NOT_FOUND;
  return NewHandle(std::move(request.db), id, access, result);
}

LONG RegCreateKeyEx(HKEY parent, const char* subKey, DWORD, const char* className, DWORD,
                    REGSAM access, void*, HKEY* result, DWORD* disposition) {
  SubKeyRequest request;
  LONG rc = BeginSubKeyRequest(parent, subKey, result, true, &request);
  if (rc != ERROR_SUCCESS) return rc;
  std::unique_ptr<Database>& db = request.db;
  const int64_t start = request.start;
  const std::vector<std::string>& parts = request.parts;

  int64_t id = FindPath(*db, start, parts);
  if (id != kMissing) {
    if (disposition != nullptr) *disposition = REG_OPENED_EXISTING_KEY;
    return NewHandle(std::move(db), id, access, result);
  }
  bool created = false;
  rc = db->InTransaction([&]() -> LONG {
    if (!KeyExists(*db, start)) return ERROR_FILE_NOT_FOUND;
    id = start;
    for (const auto& part : parts) {
      int64_t child = FindChild(*db, id, part);
      if (child == kMissing) {
        Statement ins(*db, "INSERT INTO keys(parent, name, class) VALUES(?, ?, ?)");
        ins.Bind(1, id);
        ins.Bind(2, part);
        ins.Bind(3, NameOrEmpty(className));
        if (const int step = ins.Step(); step != SQLITE_DONE) return db->Failure(step, ERROR_CANTWRITE);
        child = sqlite3_last_insert_rowid(db->Handle());
        created = true;
      }
      id = child;
    }
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return NewHandle(std::move(db), id, access, result);
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data,
                     DWORD* size) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if ((key->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  return WithKey(key, false, [&](Database& db, int64_t id) -> LONG {
    Statement st(db, "SELECT type, data FROM vals WHERE key = ? AND name = ?");
    st.Bind(1, id);
    st.Bind(2, NameOrEmpty(valueName));
    int step = st.Step();
    if (step != SQLITE_ROW) return step == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : db.Failure(step, ERROR_CANTOPEN);
    if (type != nullptr) *type = static_cast<DWORD>(st.ColumnInt64(0));
    const void* bytes = st.ColumnBlob(1);
    auto length = static_cast<DWORD>(st.ColumnBytes(1));
    if (size == nullptr) return ERROR_SUCCESS;
    if (data == nullptr) {
      *size = length;
      return ERROR_SUCCESS;
    }
    if (length > *size) {
      *size = length;
      return ERROR_MORE_DATA;
    }
    if (length > 0) std::memcpy(data, bytes, length);
    *size = length;
    return ERROR_SUCCESS;
  });
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data,
                   DWORD size) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if ((key->access & KEY_SET_VALUE) == 0 || registry_detail::IsReadOnly()) return ERROR_ACCESS_DENIED;
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  return WithKey(key, true, [&](Database& db, int64_t id) -> LONG {
    // One statement in autocommit mode is one transaction. A rewrite keeps the
    // name as first written, as the registry does.
    Statement st(db,
                 "INSERT INTO vals(key, name, type, data) SELECT ?1, ?2, ?3, ?4 "
                 "WHERE EXISTS (SELECT 1 FROM keys WHERE id = ?1) "
                 "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    st.Bind(1, id);
    st.Bind(2, NameOrEmpty(valueName));
    st.Bind(3, static_cast<int64_t>(type));
    st.BindBlob(4, data, size);
    if (const int step = st.Step(); step != SQLITE_DONE) return db.Failure(step, ERROR_CANTWRITE);
    return sqlite3_changes(db.Handle()) == 1 ? Database::Written() : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if ((key->access & KEY_SET_VALUE) == 0 || registry_detail::IsReadOnly()) return ERROR_ACCESS_DENIED;
  return WithKey(key, false, [&](Database& db, int64_t id) -> LONG {
    Statement st(db, "DELETE FROM vals WHERE key = ? AND name = ?");
    st.Bind(1, id);
    st.Bind(2, NameOrEmpty(valueName));
    if (st.Step() != SQLITE_DONE) return ERROR_CANTWRITE;
    return sqlite3_changes(db.Handle()) == 1 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegDeleteKey(HKEY parent, const char* subKey) {
  if (parent == nullptr) return ERROR_INVALID_HANDLE;
  if (registry_detail::IsReadOnly()) return ERROR_ACCESS_DENIED;
  std::vector<std::string> parts;
  if (!registry_detail::SplitKeyPath(NameOrEmpty(subKey), &parts) || parts.empty())
    return ERROR_INVALID_PARAMETER;
  return WithKey(parent, false, [&](Database& db, int64_t start) -> LONG {
    return db.InTransaction([&]() -> LONG {
      int64_t id = FindPath(db, start, parts);
      if (id == kMissing) return ERROR_FILE_NOT_FOUND;
      Statement children(db, "SELECT 1 FROM keys WHERE parent = ? LIMIT 1");
      children.Bind(1, id);
      if (children.Step() == SQLITE_ROW) return ERROR_ACCESS_DENIED;
      Statement values(db, "DELETE FROM vals WHERE key = ?");
      values.Bind(1, id);
      Statement self(db, "DELETE FROM keys WHERE id = ?");
      self.Bind(1, id);
      if (values.Step() != SQLITE_DONE || self.Step() != SQLITE_DONE) return ERROR_CANTWRITE;
      return ERROR_SUCCESS;
    });
  });
}

LONG RegEnumKey(HKEY key, DWORD index, std::string* name) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  if (!key->isRoot && (key->access & KEY_ENUMERATE_SUB_KEYS) == 0) return ERROR_ACCESS_DENIED;
  return WithKey(key, false, [&](Database& db, int64_t id) -> LONG {
    Statement st(db, "SELECT name FROM keys WHERE parent = ? ORDER BY name LIMIT 1 OFFSET ?");
    st.Bind(1, id);
    st.Bind(2, static_cast<int64_t>(index));
    int step = st.Step();
    if (step != SQLITE_ROW) return step == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : ERROR_CANTOPEN;
    *name = st.ColumnText(0);
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY key) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if (key->isRoot) return ERROR_SUCCESS;
  delete key;
  return ERROR_SUCCESS;
}
