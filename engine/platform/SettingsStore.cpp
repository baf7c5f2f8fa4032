#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/platform/SettingsSql.h"

namespace engine {

namespace fs = std::filesystem;
using settingssql::isDiskFull;
using settingssql::loadRows;
using settingssql::readRow;

namespace {

constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff is 11, SQLITE_CORRUPT. Without the mask the detailed codes would not match.
bool isCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isLock(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Local time to the second, so two calls within one second give the same text; moveAside adds a
// number when the name is taken.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// What the first bytes of an existing file say: empty, an SQLite database, one whose header names a file
// format this SQLite does not know, something else, or unreadable.
enum class FileLook { Missing, Empty, Sqlite, UnknownFormat, Garbage, Unreadable };

FileLook lookAt(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec || status.type() == fs::file_type::not_found) {
        return ec && ec != std::errc::no_such_file_or_directory ? FileLook::Unreadable : FileLook::Missing;
    }
    if (status.type() != fs::file_type::regular) return FileLook::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileLook::Unreadable;
    char header[20] = {};
    in.read(header, sizeof header);
    std::streamsize got = in.gcount();
    if (got == 0) return FileLook::Empty;
    if (got < static_cast<std::streamsize>(sizeof kSqliteHeader) ||
        std::memcmp(header, kSqliteHeader, sizeof kSqliteHeader) != 0)
        return FileLook::Garbage;
    // Bytes 18 and 19 are the format versions needed to write and to read: 1 (rollback journal) or 2 (WAL).
    // SQLite opens a file with a higher write version read-only, for good, and one with a higher read
    // version not at all.
    if (got == sizeof header) {
        for (int at : {18, 19}) {
            if (header[at] != 1 && header[at] != 2) return FileLook::UnknownFormat;
        }
    }
    return FileLook::Sqlite;
}

// A file path as the path part of an SQLite URI.
std::string uriEscape(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters for bytes above 127: as a signed char, c >> 4 could be a negative
    // index into hex. A space (0x20) becomes %20, and a question mark becomes %3F instead of
    // starting the URI's query part.
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

SettingsStore::SettingsStore(LogSink log) : log_(std::move(log)) {}

SettingsStore::~SettingsStore() {
    if ((db_ != nullptr || reopenOnWrite_) && (!pending_.empty() || pendingDeleteAll_)) {
        if (db_ != nullptr) sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        flush();
        // (A store that never got to write has said so once already.)
        if (db_ != nullptr && (!pending_.empty() || pendingDeleteAll_)) {
            log(kLogError, "settings: closing with changes that could not be saved to " + path_);
        }
    }
    closeDb();
}

// The connection stays null, so values never leave the map; changed keys still collect in
// pending_, and isPersistent stays false.
std::unique_ptr<SettingsStore> SettingsStore::openInMemory(LogSink log) {
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(log)));
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, LogSink log) {
    std::unique_ptr<SettingsStore> store(new SettingsStore(std::move(log)));
    store->path_ = path;
    const std::string memoryOnly = "; running on defaults, changes this run are kept in memory only";

    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) {
            store->log(kLogError, "settings: cannot create folder " + parent.string() + " (" + ec.message() +
                                      ")" + memoryOnly);
            return store;
        }
    }

    FileLook look = lookAt(path);
    if (look == FileLook::Unreadable) {
        store->log(kLogError, "settings: cannot read " + path + memoryOnly);
        return store;
    }
    if (look == FileLook::Garbage) {
        store->log(kLogError, "settings: " + path + " is not a settings database");
        if (!store->moveAside()) return store;
    }

    OpenResult result = OpenResult::Ok;
    if (look == FileLook::UnknownFormat) {
        if (!store->recoverFrom("is damaged (its header names a file format this version cannot write)", true,
                                result))
            return store;
    } else {
        result = store->openFile();
    }
    if (result == OpenResult::Foreign) {
        // Another program's database: kept aside exactly as it was found, and a new file is made.
        store->closeDb();
        store->log(kLogError, "settings: " + path + " is not a settings database");
        if (!store->moveAside()) return store;
        result = store->openFile();
    }
    // Our table, but with triggers or views beside it: nothing of them has run (the connection refuses
    // them); the rows are read and the file kept aside.
    if (result == OpenResult::Untrusted &&
        !store->recoverFrom("is not a settings database (it holds triggers or views)", false, result))
        return store;
    if (result == OpenResult::Corrupt && !store->recoverFrom("is damaged", false, result)) return store;
    switch (result) {
        case OpenResult::Ok:
            break;
        case OpenResult::Locked:
            store->closeDb();
            store->log(kLogWarning, "settings: " + path + " is locked by another program" + memoryOnly);
            break;
        case OpenResult::Corrupt:
        case OpenResult::Foreign:
        case OpenResult::Untrusted:
        case OpenResult::Failed: {
            store->closeDb();
            std::string problem = store->openProblem_;
            if (store->openDiskFull_) problem = "disk full";
            // Once there is room again, the next write opens the file for writing.
            store->reopenOnWrite_ = store->openDiskFull_;
            // A file we may not write (read-only folder or file, full disk) can still give its values.
            if (store->openCouldNotWrite_ && lookAt(path) == FileLook::Sqlite) {
                store->writeProblem_ = problem;
                const OpenResult readOnly = store->openFile(true);
                store->writeProblem_.clear();
                store->closeDb();
                if (readOnly == OpenResult::Ok) break;
            }
            store->closeDb();
            store->log(kLogError, "settings: cannot use " + path + " (" + problem + ")" +
                                      (store->values_.empty()
                                           ? memoryOnly
                                           : "; its " + std::to_string(store->values_.size()) +
                                                 " settings are used and changes this run are kept in memory"
                                                 " only"));
            break;
        }
    }
    return store;
}

bool SettingsStore::recoverFrom(const std::string& why, bool reopenToSalvage, OpenResult& result) {
    log(kLogError, "settings: " + path_ + " " + why);
    if (reopenToSalvage) {
        closeDb();
        openConnection(true);
    }
    salvageRows();
    closeDb();
    if (!moveAside()) return false;
    std::map<std::string, SettingsValue> salvaged = std::move(values_);
    result = openFile();
    values_ = std::move(salvaged);
    if (!values_.empty()) {
        log(kLogInfo,
            "settings: recovered " + std::to_string(values_.size()) + " settings from the set-aside file");
        for (const auto& entry : values_) pending_.insert(entry.first);
        if (result == OpenResult::Ok) flush();
    }
    return true;
}

int SettingsStore::openConnection(bool readOnly) {
    int rc;
    if (readOnly) {
        // Immutable: read the main file as it is, without the lock and WAL index files that a read-only
        // folder cannot hold.
        std::string uri = "file:" + uriEscape(path_) + "?mode=ro&immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    if (rc != SQLITE_OK || db_ == nullptr) return rc;
    // Nothing the file holds runs here: no triggers or views, no functions named in its schema beyond
    // the harmless built-in ones, and no writes to the schema itself.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return rc;
}

SettingsStore::OpenResult SettingsStore::openFile(bool readOnly) {
    if (!readOnly) {
        openDiskFull_ = false;
        openCouldNotWrite_ = false;
    }
    const int rc = openConnection(readOnly);
    if (rc != SQLITE_OK) {
        openDiskFull_ = openDiskFull_ || isDiskFull(db_, rc);
        openCouldNotWrite_ = !readOnly;
        openProblem_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeDb();
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
    return checkAndLoad();
}

namespace {

// Runs a statement without parameters and hands back the first column of its first row.
int queryText(sqlite3* db, const char* sql, std::string* firstValue) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    bool first = true;
    // Every row is stepped through, though only the first is kept, so that an error further on
    // still reaches the caller. With no rows, firstValue is left unchanged.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstValue != nullptr) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstValue = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Whether the file has a settings table with the columns this version reads.
int hasSettingsColumns(sqlite3* db, bool* found) {
    sqlite3_stmt* stmt = nullptr;
    // For a missing table this yields no rows and no error, so an absent table shows up as zero
    // columns.
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('settings')", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    int columns = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(stmt, 0);
        const std::string n = name != nullptr ? reinterpret_cast<const char*>(name) : "";
        // Column names are unique within a table, so a count of 4 means that all four are there.
        // Extra columns add nothing, which lets a newer table with a fifth column still pass.
        columns += n == "key" || n == "kind" || n == "ivalue" || n == "svalue";
    }
    sqlite3_finalize(stmt);
    *found = columns == 4;
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

SettingsStore::OpenResult SettingsStore::checkAndLoad() {
    // The read-only open that follows a failed one says why it could not write.
    const std::string cannotWrite =
        writeProblem_.empty() ? " is read-only" : " cannot be written (" + writeProblem_ + ")";

    int version = 0;
    if (const std::optional<OpenResult> verdict = checkSchema(&version)) return *verdict;
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    if (const std::optional<OpenResult> verdict = prepareFile(version, readOnly, cannotWrite))
        return *verdict;
    return loadSettings(readOnly, cannotWrite);
}

SettingsStore::OpenResult SettingsStore::classifyFailure(int rc, const std::string& what) {
    if (isCorruption(rc)) return OpenResult::Corrupt;
    if (isLock(rc)) return OpenResult::Locked;
    openDiskFull_ = isDiskFull(db_, rc);
    // Failures of writing (not of reading or of what the file holds) leave the file worth reading.
    const int primary = rc & 0xff;
    openCouldNotWrite_ = openDiskFull_ || primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN ||
                         primary == SQLITE_PERM || primary == SQLITE_IOERR || primary == SQLITE_FULL;
    openProblem_ = what + ": " + (openDiskFull_ ? std::string("disk full") : sqlite3_errmsg(db_));
    return OpenResult::Failed;
}

// What the file is: sound, ours (or new) and of a schema version this one can use. A verdict ends the open;
// none means the file goes on to be prepared and read.
std::optional<SettingsStore::OpenResult> SettingsStore::checkSchema(int* version) {
    std::string check;
    int rc = queryText(db_, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return classifyFailure(rc, "integrity check");
    if (check != "ok") {
        log(kLogError, "settings: integrity check of " + path_ + " reports: " + check);
        return OpenResult::Corrupt;
    }

    std::string versionText;
    rc = queryText(db_, "PRAGMA user_version", &versionText);
    if (rc != SQLITE_OK) return classifyFailure(rc, "reading the schema version");
    *version = std::atoi(versionText.c_str());

    // Which tables the file holds, looked at before anything changes it (switching to WAL rewrites the
    // header): a file that is neither new nor ours is another program's and is moved aside untouched.
    std::string objects;
    rc = queryText(db_, "SELECT count(*) FROM sqlite_schema", &objects);
    if (rc != SQLITE_OK) return classifyFailure(rc, "reading the schema");
    bool hasSettingsTable = false;
    rc = hasSettingsColumns(db_, &hasSettingsTable);
    if (rc != SQLITE_OK) return classifyFailure(rc, "reading the schema");

    if (*version > kSchemaVersion) {
        // Left exactly as it is; what it holds in the columns this version knows is used.
        std::size_t rows = 0;
        if (hasSettingsTable) {
            std::map<std::string, SettingsValue> loaded;
            loadRows(db_, loaded, nullptr);
            rows = loaded.size();
            values_ = std::move(loaded);
        }
        log(kLogWarning, "settings: " + path_ + " was written by a newer version of the game (schema " +
                             versionText + "); it is left as it is, " + std::to_string(rows) +
                             " of its settings are used and changes this run are kept in memory only");
        closeDb();
        return OpenResult::Ok;
    }
    const bool isNew = *version == 0 && objects == "0";
    if (!isNew && !hasSettingsTable) return OpenResult::Foreign;
    // Our file holds one table and its key index. Triggers, views and virtual tables would run code or
    // SQL of the file's own on our reads and writes.
    std::string untrusted;
    rc = queryText(db_,
                   "SELECT count(*) FROM sqlite_schema WHERE type NOT IN ('table', 'index') "
                   "OR sql LIKE 'CREATE VIRTUAL TABLE%'",
                   &untrusted);
    if (rc != SQLITE_OK) return classifyFailure(rc, "reading the schema");
    if (untrusted != "0") return OpenResult::Untrusted;
    return std::nullopt;
}

// Journal mode and durability, and the table a new file lacks.
std::optional<SettingsStore::OpenResult> SettingsStore::prepareFile(int version, bool readOnly,
                                                                    const std::string& cannotWrite) {
    int rc = SQLITE_OK;
    if (!readOnly) {
        std::string mode;
        rc = queryText(db_, "PRAGMA journal_mode=WAL", &mode);
        if (isCorruption(rc)) return OpenResult::Corrupt;
        if (rc != SQLITE_OK || mode != "wal") {
            log(kLogWarning, "settings: could not switch " + path_ + " to WAL mode (" +
                                 (rc != SQLITE_OK ? std::string(sqlite3_errmsg(db_)) : mode) + ")");
        }
        rc = queryText(db_, "PRAGMA synchronous=FULL", nullptr);
        if (rc != SQLITE_OK) return classifyFailure(rc, "setting synchronous mode");
        // The log is cut back to this size after each checkpoint, so it does not hold on to the room of
        // its busiest moment.
        queryText(db_, "PRAGMA journal_size_limit=65536", nullptr);
    }

    if (version < kSchemaVersion) {
        if (readOnly) {
            log(kLogError,
                "settings: " + path_ + cannotWrite + " and has no settings yet; running on defaults");
            closeDb();
            return OpenResult::Ok;
        }
        // Version 0 is a new (empty) file; the table is made and the version set in one transaction.
        rc = sqlite3_exec(db_,
                          "BEGIN IMMEDIATE;"
                          "CREATE TABLE IF NOT EXISTS settings("
                          "key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT);"
                          "PRAGMA user_version=1;"
                          "COMMIT;",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return classifyFailure(rc, "creating the settings table");
        }
    }
    return std::nullopt;
}

SettingsStore::OpenResult SettingsStore::loadSettings(bool readOnly, const std::string& cannotWrite) {
    std::map<std::string, SettingsValue> loaded;
    std::vector<std::string> problems;
    const int rc = loadRows(db_, loaded, &problems);
    for (const std::string& problem : problems) log(kLogWarning, "settings: " + problem);
    // A version-1 file without a usable settings table is damaged.
    if (rc != SQLITE_OK && !isLock(rc) && (rc & 0xff) == SQLITE_ERROR) return OpenResult::Corrupt;
    if (rc != SQLITE_OK) return classifyFailure(rc, "reading the settings");
    values_ = std::move(loaded);

    if (readOnly) {
        log(kLogError, "settings: " + path_ + cannotWrite + "; changes this run are kept in memory only");
        closeDb();
        return OpenResult::Ok;
    }
    if (!prepareStatements()) {
        const int prepareRc = sqlite3_extended_errcode(db_);
        const OpenResult failed = classifyFailure(prepareRc, "preparing the statements that save settings");
        // The file reads, but this version cannot write to its table as it is.
        if ((prepareRc & 0xff) == SQLITE_ERROR) openCouldNotWrite_ = false;
        return failed;
    }
    readDataVersion(&seenVersion_);
    saved_ = values_;
    return OpenResult::Ok;
}

bool SettingsStore::prepareStatements() {
    return sqlite3_prepare_v2(
               db_,
               "INSERT INTO settings(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4) "
               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, "
               "svalue = excluded.svalue",
               -1, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &delete_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM settings", -1, &deleteAll_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &dataVersion_, nullptr) == SQLITE_OK;
}

namespace {

// Adds the row ids a statement yields to `into`, as far as it gets; the last one read is returned
// (or `after` when none was).
sqlite3_int64 collectRowids(sqlite3_stmt* stmt, sqlite3_int64 after, std::set<sqlite3_int64>& into,
                            bool* done) {
    // The reset lets the caller run the same statement again after a read error. The bound is
    // exclusive, so getting `after` back means that no row was read.
    sqlite3_reset(stmt);
    sqlite3_bind_int64(stmt, 1, after);
    sqlite3_int64 last = after;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        last = sqlite3_column_int64(stmt, 0);
        into.insert(last);
    }
    *done = rc == SQLITE_DONE;
    return last;
}

}  // namespace

// Works in three passes: row ids from the key index, row ids from the table, then each row by its
// id into values_. The set merges ids found both ways, so each row is read once.
void SettingsStore::salvageRows() {
    // Best effort on a damaged file: a bad page loses only the rows on it. The rows are found through
    // the key index and through the table itself (stepping past pages that do not read), and then read
    // one by one.
    if (db_ == nullptr) return;
    std::set<sqlite3_int64> rowids;
    sqlite3_stmt* stmt = nullptr;
    bool done = false;
    // Index entries hold the row id themselves, so this pass finds rows without reading the
    // table's pages. If the index cannot be used the statement does not prepare, and the table
    // pass works alone.
    if (sqlite3_prepare_v2(db_,
                           "SELECT rowid FROM settings INDEXED BY sqlite_autoindex_settings_1 "
                           "WHERE key IS NOT NULL AND rowid > ?1 ORDER BY key",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        collectRowids(stmt, std::numeric_limits<sqlite3_int64>::min(), rowids, &done);
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;

    std::string maxText;
    queryText(db_, "SELECT max(rowid) FROM settings", &maxText);
    // The text is empty when the query failed or the table has no rows; the largest id from the
    // index then raises the limit if there is one.
    sqlite3_int64 maxRowid = maxText.empty() ? 0 : std::atoll(maxText.c_str());
    if (!rowids.empty()) maxRowid = std::max(maxRowid, *rowids.rbegin());
    if (sqlite3_prepare_v2(db_, "SELECT rowid FROM settings NOT INDEXED WHERE rowid > ?1 ORDER BY rowid", -1,
                           &stmt, nullptr) == SQLITE_OK) {
        sqlite3_int64 from = std::numeric_limits<sqlite3_int64>::min();
        // The cap bounds the time spent on a file with many unreadable stretches.
        for (int stops = 0; stops < 1000; ++stops) {
            const sqlite3_int64 last = collectRowids(stmt, from, rowids, &done);
            if (done) break;
            // The page after `last` does not read: start again further on, in growing steps.
            const sqlite3_int64 base = std::max<sqlite3_int64>(last, 0);
            bool resumed = false;
            // Say last is 100, ids 101 to 110 sit on the bad page and maxRowid is 1000. Probes
            // 101, 102, 104 and 108 read nothing, and 116 resumes at 117. Ids 111 to 116 are
            // stepped over here and can come only from the index.
            for (sqlite3_int64 step = 1; base < maxRowid && !resumed;) {
                const sqlite3_int64 probe = maxRowid - base > step ? base + step : maxRowid;
                const sqlite3_int64 got = collectRowids(stmt, probe, rowids, &done);
                // Either the scan reached the end or at least one row was read beyond the probe.
                resumed = done || got > probe;
                from = got;
                if (probe == maxRowid) break;
                // Comparing with half the distance keeps the doubling from overflowing and makes
                // the last probe land on maxRowid. With a distance of 900, step 512 is above 450
                // and becomes 900.
                step = step > (maxRowid - base) / 2 ? maxRowid - base : step * 2;
            }
            // Another round is needed only when the scan moved on and then met a further bad page.
            if (!resumed || done) break;
        }
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;

    if (sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, svalue FROM settings WHERE rowid = ?1", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        for (sqlite3_int64 rowid : rowids) salvageRow(stmt, rowid);
    }
    sqlite3_finalize(stmt);
}

bool SettingsStore::salvageRow(sqlite3_stmt* byRowid, long long rowid) {
    sqlite3_reset(byRowid);
    sqlite3_bind_int64(byRowid, 1, rowid);
    // An id taken from the index may have no readable row in the table; it is skipped and the
    // caller goes on with the next.
    if (sqlite3_step(byRowid) != SQLITE_ROW) return false;
    std::string key, problem;
    SettingsValue value;
    if (!readRow(byRowid, &key, &value, &problem)) return false;
    // Ids come in ascending order, so if a damaged table holds a key twice, the row with the
    // higher id wins.
    values_[key] = std::move(value);
    return true;
}

void SettingsStore::closeDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    sqlite3_finalize(dataVersion_);
    upsert_ = delete_ = deleteAll_ = dataVersion_ = nullptr;
    seenVersion_ = -1;
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

bool SettingsStore::moveAside() {
    std::string base = path_ + ".corrupt-" + timestamp();
    std::string target = base;
    std::error_code ec;
    // A rename can replace an existing file, so a free name is looked for first: the plain name,
    // then the same with -1, -2 and so on.
    for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        log(kLogError, "settings: cannot move the damaged " + path_ + " aside (" + ec.message() +
                           "); it is left as it is, running on defaults in memory");
        return false;
    }
    // The side files follow under the new name, so the fresh database does not meet a journal or
    // WAL left by the old one. Failures here are ignored.
    for (const char* sidecar : kSidecars) {
        std::error_code sideEc;
        if (fs::exists(path_ + sidecar, sideEc)) fs::rename(path_ + sidecar, target + sidecar, sideEc);
    }
    log(kLogWarning, "settings: the damaged file was kept as " + target + "; starting a new one");
    return true;
}

int SettingsStore::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == SettingsValue::Kind::Int ? it->second.intValue : def;
}

std::string SettingsStore::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == SettingsValue::Kind::String ? it->second.stringValue
                                                                                 : def;
}

void SettingsStore::setInt(const std::string& key, int value) {
    store(key, SettingsValue{SettingsValue::Kind::Int, value, {}});
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
    store(key, SettingsValue{SettingsValue::Kind::String, 0, value});
}

// True for either kind, so getInt can return its default for a key that exists as a string.
bool SettingsStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void SettingsStore::deleteKey(const std::string& key) {
    values_.erase(key);
    // The key is recorded though its value is gone; writeKey finds no value for it and runs a
    // DELETE.
    pending_.insert(key);
    flush();
}

void SettingsStore::deleteAll() {
    values_.clear();
    // Earlier pending keys are covered by the full delete. Keys set afterwards join the set again
    // and are written after it.
    pending_.clear();
    pendingDeleteAll_ = true;
    flush();
}

std::vector<std::pair<std::string, SettingsValue>> SettingsStore::all() const {
    return {values_.begin(), values_.end()};
}

void SettingsStore::store(const std::string& key, const SettingsValue& value) {
    // A key that is still owed goes on to flush even when its value is unchanged, so setting it
    // again retries the write.
    auto it = values_.find(key);
    // Writing the value already held (and already on disk) costs nothing, so callers may set every frame.
    if (it != values_.end() && it->second == value && pending_.count(key) == 0) return;
    values_[key] = value;
    pending_.insert(key);
    flush();
}

void SettingsStore::raiseInt(const std::string& key, int value) {
    rising_.insert(key);
    auto other = savedElsewhere_.find(key);
    if (other != savedElsewhere_.end()) value = std::max(value, other->second);
    store(key, SettingsValue{SettingsValue::Kind::Int, value, {}});
}

SettingsStore::Durability SettingsStore::durabilityForTesting() const {
    Durability result;
    if (db_ == nullptr) return result;
    std::string synchronous;
    queryText(db_, "PRAGMA journal_mode", &result.journalMode);
    if (queryText(db_, "PRAGMA synchronous", &synchronous) == SQLITE_OK)
        result.synchronous = std::atoi(synchronous.c_str());
    return result;
}

void SettingsStore::limitFileGrowthForTesting() {
    // SQLite never sets the limit below the current size, so 1 means "no bigger than now".
    if (db_ != nullptr) exec("PRAGMA max_page_count = 1");
}

void SettingsStore::log(int level, const std::string& message) const {
    // Calling an empty std::function would throw, so without a sink the line is dropped.
    if (log_) log_(level, message);
}

}  // namespace engine
