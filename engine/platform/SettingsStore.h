#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/LogSink.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A stored setting: a 32-bit integer or a string.
struct SettingsValue {
    enum class Kind { Int = 0, String = 1 };
    Kind kind = Kind::Int;
    int intValue = 0;
    std::string stringValue;

    bool operator==(const SettingsValue&) const = default;
};

// Persistent integers and strings by key, kept in one SQLite file.
//
// Reads come from memory, so they are cheap enough for every frame. Each write goes to memory first and
// then to the file in its own statement; it is on disk when the call returns. The file runs in WAL mode
// with synchronous=FULL, which is the combination SQLite documents as durable across power loss at every
// commit (a rollback journal with FULL can lose the last commit if the journal's unlink is not yet on disk).
//
// Nothing here throws or crashes on a bad file. A file that is not a database, holds some other
// program's tables, or fails its check is renamed aside (settings.db.corrupt-<time>) before anything
// changes it, and a fresh one is made; from a damaged file every row that still reads is kept. A locked,
// unreadable or newer-version file is left untouched and the game runs on what it could read (else on
// defaults) in memory. Failed writes are logged once (a full disk as "disk full") and kept in memory, and
// are written out with the next write that succeeds.
class SettingsStore {
  public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kBusyTimeoutMs = 2000;

    // Opens (or creates) the database at path; the parent folder is created when missing.
    static std::unique_ptr<SettingsStore> open(const std::string& path, LogSink log = {});
    // A store that lives only in memory (tests, or a run asked not to touch the disk).
    static std::unique_ptr<SettingsStore> openInMemory(LogSink log = {});

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // An absent key, or one stored as the other kind, reads as the default.
    int getInt(const std::string& key, int def = 0) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Every stored key with its value, sorted by key.
    std::vector<std::pair<std::string, SettingsValue>> all() const;

    void setLogSink(LogSink log) { log_ = std::move(log); }
    // The file this store was opened on ("" for openInMemory).
    const std::string& path() const { return path_; }
    // True while writes reach the file; false when running on memory only (or a write is pending).
    bool isPersistent() const { return db_ != nullptr && pending_.empty() && !pendingDeleteAll_; }

    // The connection's journal mode and synchronous level as SQLite reports them ("" and -1 without a file).
    struct Durability {
        std::string journalMode;
        int synchronous = -1;
    };
    Durability durabilityForTesting() const;
    // Caps the file at its current size, so that the next growing write fails as on a full disk.
    void limitFileGrowthForTesting();

  private:
    explicit SettingsStore(LogSink log);

    enum class OpenResult { Ok, Corrupt, Foreign, Locked, Failed };
    OpenResult openFile(bool readOnly = false);
    OpenResult checkAndLoad();
    bool prepareStatements();
    void salvageRows();
    bool salvageRow(sqlite3_stmt* byRowid, long long rowid);
    void closeDb();
    bool moveAside();

    void store(const std::string& key, const SettingsValue& value);
    void flush();
    bool writeKey(const std::string& key);
    bool exec(const char* sql);
    void reportWriteFailure(const std::string& error);
    void log(int level, const std::string& message) const;

    LogSink log_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, SettingsValue> values_;
    std::set<std::string> pending_;  // keys changed in memory whose write has not reached the file yet
    bool pendingDeleteAll_ = false;
    bool writeFailureLogged_ = false;
    std::string openProblem_;    // why the last open step failed, for the one log line about it
    bool openDiskFull_ = false;  // ... and whether that was a full disk
};

}  // namespace engine
