/*
 * Emulates the registry in a SQLite database under the user's data directory, with one table of
 * keys and one of typed values. The connection in g_db opens on first use. Reading a registry that
 * was never written fails without creating anything, while the first write creates the directory,
 * file and tables. Each call prepares, binds and steps one Statement, which finalises itself at
 * scope end. Writes first create the key and all its parents. RegistryClose drops the connection,
 * and the next call reopens it.
 */
#include "system/System_Registry.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

sqlite3* g_db = nullptr;

std::string DataDirectory() {
  // An empty variable counts as unset; the last fallback is relative to the working directory.
  if (const char* d = std::getenv("LUDORA_DATA_HOME"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/ludora";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/ludora";
  return ".ludora";
}

void MakeDirectories(const std::string& path) {
  // Creates each prefix that ends before a '/', then the full path, so "a/b" makes "a" and then
  // "a/b". Failures, such as a directory that is already there, are ignored.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      ::mkdir(part.c_str(), 0700);
    }
  }
}

// Keys are written "\Software\X\" or "Software\X"; both name the same key.
std::string KeyName(std::string_view key) {
  std::string k;
  for (char c : key) {
    // Leading and repeated backslashes are dropped, and trailing ones are removed below:
    // "\Software\\X\" becomes "Software\X".
    if (c == '\\' && (k.empty() || k.back() == '\\')) continue;
    k += c;
  }
  while (!k.empty() && k.back() == '\\') k.pop_back();
  return k;
}

// Reading a registry that was never written needs no database: it is only
// made by the first write.
bool Open(bool forWriting) {
  if (g_db) return true;
  std::string dir = DataDirectory();
  std::string path = dir + "/registry.db";
  struct stat st;
  if (!forWriting && ::stat(path.c_str(), &st) != 0) return false;
  MakeDirectories(dir);
  if (sqlite3_open_v2(path.c_str(), &g_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::fprintf(stderr, "registry: cannot open %s: %s\n", path.c_str(),
                 g_db ? sqlite3_errmsg(g_db) : "out of memory");
    sqlite3_close(g_db);
    g_db = nullptr;
    return false;
  }
  // Waits up to 2000 ms for a lock held by another connection before a statement fails.
  sqlite3_busy_timeout(g_db, 2000);
  // NOCASE makes keys and value names compare ignoring ASCII case, so "SOFTWARE\x" and
  // "Software\X" are one key.
  const char* schema =
      "CREATE TABLE IF NOT EXISTS reg_key(root INTEGER NOT NULL, key TEXT NOT NULL COLLATE NOCASE,"
      " PRIMARY KEY(root, key));"
      "CREATE TABLE IF NOT EXISTS reg_value(root INTEGER NOT NULL, key TEXT NOT NULL COLLATE NOCASE,"
      " name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB,"
      " PRIMARY KEY(root, key, name));";
  if (sqlite3_exec(g_db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "registry: cannot prepare %s: %s\n", path.c_str(), sqlite3_errmsg(g_db));
    sqlite3_close(g_db);
    g_db = nullptr;
    return false;
  }
  return true;
}

// A prepared statement bound in order to root, key and further texts/blobs.
struct Statement {
  sqlite3_stmt* s = nullptr;
  explicit Statement(const char* sql, bool forWriting = false) {
    // When Open fails, s stays null and ok() is false. Reads pass forWriting false, so they never
    // create the database.
    if (Open(forWriting) && sqlite3_prepare_v2(g_db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  }
  ~Statement() { sqlite3_finalize(s); }
  bool ok() const { return s != nullptr; }
  void Int(int i, int64_t v) { sqlite3_bind_int64(s, i, v); }
  void Text(int i, std::string_view t) {
    // SQLITE_TRANSIENT copies the bytes, so a temporary such as the result of KeyName may die
    // right after binding.
    sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  }
  void Blob(int i, const void* p, int n) { sqlite3_bind_blob(s, i, p, n, SQLITE_TRANSIENT); }
  int Step() { return sqlite3_step(s); }
};

bool WriteValue(int root, std::string_view key, std::string_view name, int type, const void* data,
                int size) {
  if (!RegistryCreateKey(root, key)) return false;
  Statement st(
      "INSERT INTO reg_value(root, key, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT(root, key, name) DO UPDATE SET type = ?4, data = ?5",
      true);
  if (!st.ok()) return false;
  st.Int(1, root);
  st.Text(2, KeyName(key));
  st.Text(3, name);
  st.Int(4, type);
  // Passing a non-null pointer for size 0 stores an empty value as a zero-length blob rather than
  // NULL.
  st.Blob(5, size ? data : "", size);
  return st.Step() == SQLITE_DONE;
}

// Reads a value's type and bytes; false when missing.
bool ReadValue(int root, std::string_view key, std::string_view name, int& type, std::string& data) {
  Statement st("SELECT type, data FROM reg_value WHERE root = ?1 AND key = ?2 AND name = ?3");
  if (!st.ok()) return false;
  st.Int(1, root);
  st.Text(2, KeyName(key));
  st.Text(3, name);
  if (st.Step() != SQLITE_ROW) return false;
  type = sqlite3_column_int(st.s, 0);
  const void* p = sqlite3_column_blob(st.s, 1);
  int n = sqlite3_column_bytes(st.s, 1);
  // A zero-length blob can come back as a null pointer; it is read as empty.
  data.assign(p ? static_cast<const char*>(p) : "", p ? n : 0);
  return true;
}

}  // namespace

std::string RegistryDatabasePath() { return DataDirectory() + "/registry.db"; }

void RegistryClose() {
  // The next call reopens the database through Open.
  if (g_db) sqlite3_close(g_db);
  g_db = nullptr;
}

bool RegistryCreateKey(int root, std::string_view key) {
  // Every parent of a key exists, as in a tree.
  std::string k = KeyName(key);
  // Inserts each prefix ending before a '\' and then the key itself, so "Software\X\Y" adds
  // "Software", "Software\X" and "Software\X\Y".
  for (size_t i = 0; i <= k.size(); ++i) {
    if (i != k.size() && k[i] != '\\') continue;
    Statement st("INSERT OR IGNORE INTO reg_key(root, key) VALUES(?1, ?2)", true);
    if (!st.ok()) return false;
    st.Int(1, root);
    st.Text(2, std::string_view(k).substr(0, i));
    if (st.Step() != SQLITE_DONE) return false;
  }
  return true;
}

bool RegistryKeyExists(int root, std::string_view key) {
  Statement st("SELECT 1 FROM reg_key WHERE root = ?1 AND key = ?2");
  if (!st.ok()) return false;
  st.Int(1, root);
  st.Text(2, KeyName(key));
  return st.Step() == SQLITE_ROW;
}

bool RegistryWriteString(int root, std::string_view key, std::string_view name, std::string_view text) {
  return WriteValue(root, key, name, kRegString, text.data(), static_cast<int>(text.size()));
}

bool RegistryWriteReal(int root, std::string_view key, std::string_view name, double value) {
  // The double's raw bytes are stored, in host byte order.
  return WriteValue(root, key, name, kRegBinary, &value, sizeof value);
}

bool RegistryReadString(int root, std::string_view key, std::string_view name, std::string& out) {
  int type = 0;
  std::string data;
  if (!ReadValue(root, key, name, type, data) || type != kRegString) return false;
  out = data;
  return true;
}

bool RegistryReadReal(int root, std::string_view key, std::string_view name, double& out) {
  int type = 0;
  std::string data;
  // Only a binary value of exactly sizeof(double) bytes reads back as a real.
  if (!ReadValue(root, key, name, type, data) || type != kRegBinary || data.size() != sizeof(double))
    return false;
  std::memcpy(&out, data.data(), sizeof out);
  return true;
}

bool RegistryValueExists(int root, std::string_view key, std::string_view name) {
  // RegistryValueType gives 0 for a missing value.
  return RegistryValueType(root, key, name) != 0;
}

int RegistryValueType(int root, std::string_view key, std::string_view name) {
  int type = 0;
  std::string data;
  return ReadValue(root, key, name, type, data) ? type : 0;
}

bool RegistryDeleteValue(int root, std::string_view key, std::string_view name) {
  Statement st("DELETE FROM reg_value WHERE root = ?1 AND key = ?2 AND name = ?3");
  // Deleting a missing value still succeeds. With no database yet, the statement fails and this
  // returns false.
  if (!st.ok()) return false;
  st.Int(1, root);
  st.Text(2, KeyName(key));
  st.Text(3, name);
  return st.Step() == SQLITE_DONE;
}
