#pragma once

#include <map>
#include <memory>
#include <optional>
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
// program's tables, carries triggers or views, names a file format SQLite does not know, or fails its
// check is renamed aside (settings.db.corrupt-<time>) before anything changes it, and a fresh one is made;
// from a damaged file every row that still reads is kept. The file is opened defensively: nothing stored
// in it (triggers, views, functions in its schema) runs. A locked, unreadable or newer-version file is
// left untouched and the game runs on what it could read (else on defaults) in memory. Failed writes are
// logged once (a full disk as "disk full") and kept in memory, and are written out with the next write
// that succeeds; a store that could not write at start (a full disk) tries the file again at each write.
//
// Two copies of the game may share the file. Each write runs in a transaction that first reads again
// what the other copy has written since, so this copy's memory never writes back values it has not seen;
// a value set with raiseInt (progress) is merged with the file's and never lowered.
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
    // Stores `value`, or the value another copy of the game has saved under the key meanwhile when that
    // is larger: progress one copy saved is never lowered by another's. (This copy's own value is
    // replaced as setInt would.)
    void raiseInt(const std::string& key, int value);
    // Reads again the keys another copy of the game has changed in the file since this one last looked
    // (cheap when nothing changed); call before a write that depends on the value held.
    void refresh();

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

    // After a failure for space, saving counts as working again (and a new failure is said again) once
    // this many writes in a row have reached the file: on a nearly full disk some writes fit and some
    // do not, and one line for the lot is enough.
    static constexpr int kWritesToRecover = 16;

  private:
    explicit SettingsStore(LogSink log);

    enum class OpenResult { Ok, Corrupt, Foreign, Untrusted, Locked, Failed };
    OpenResult openFile(bool readOnly = false);
    OpenResult checkAndLoad();
    OpenResult classifyFailure(int rc, const std::string& what);
    std::optional<OpenResult> checkSchema(int* version);
    std::optional<OpenResult> prepareFile(int version, bool readOnly, const std::string& cannotWrite);
    OpenResult loadSettings(bool readOnly, const std::string& cannotWrite);
    bool prepareStatements();
    int openConnection(bool readOnly);
    bool recoverFrom(const std::string& why, bool reopenToSalvage, OpenResult& result);
    bool reopenAfterDiskFull();
    void salvageRows();
    bool salvageRow(sqlite3_stmt* byRowid, long long rowid);
    void closeDb();
    bool moveAside();

    void store(const std::string& key, const SettingsValue& value);
    bool readDataVersion(long long* version);
    void mergeFromFile();
    void flush();
    bool writeKey(const std::string& key);
    bool exec(const char* sql);
    void reportWriteFailure(const std::string& error, bool diskFull);
    void log(int level, const std::string& message) const;

    LogSink log_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;
    long long seenVersion_ = -1;  // the file's data version when this copy last read it
    std::map<std::string, SettingsValue> values_;
    std::set<std::string> pending_;  // keys changed in memory whose write has not reached the file yet
    bool pendingDeleteAll_ = false;
    std::map<std::string, SettingsValue> saved_;  // what the file held when this copy last read or wrote it
    std::set<std::string> rising_;  // keys set with raiseInt: merged with the file's value by the larger
    std::map<std::string, int> savedElsewhere_;  // the highest value another copy has saved, by key
    bool writeFailureLogged_ = false;
    bool failedForSpace_ = false;  // the failure said was a full disk
    int writesSinceFailure_ = 0;
    bool reopenOnWrite_ = false;      // the file could not be written at start for want of space
    std::string openProblem_;         // why the last open step failed, for the one log line about it
    bool openDiskFull_ = false;       // ... and whether that was a full disk
    bool openCouldNotWrite_ = false;  // ... and whether it was refused writing (the file may still read)
    std::string writeProblem_;        // why a read-only open follows a failed one, for its log line
};

}  // namespace engine
