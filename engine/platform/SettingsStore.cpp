#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

bool isCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isLock(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// What the first bytes of an existing file say: empty, an SQLite database, something else, or unreadable.
enum class FileLook { Missing, Empty, Sqlite, Garbage, Unreadable };

FileLook lookAt(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec || status.type() == fs::file_type::not_found) {
        return ec && ec != std::errc::no_such_file_or_directory ? FileLook::Unreadable : FileLook::Missing;
    }
    if (status.type() != fs::file_type::regular) return FileLook::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileLook::Unreadable;
    char header[sizeof kSqliteHeader] = {};
    in.read(header, sizeof header);
    std::streamsize got = in.gcount();
    if (got == 0) return FileLook::Empty;
    if (got == sizeof header && std::memcmp(header, kSqliteHeader, sizeof header) == 0)
        return FileLook::Sqlite;
    return FileLook::Garbage;
}

// A file path as the path part of an SQLite URI.
std::string uriEscape(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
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
    if (db_ != nullptr && (!pending_.empty() || pendingDeleteAll_)) {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        flush();
        if (!pending_.empty() || pendingDeleteAll_) {
            log(kLogError, "settings: closing with changes that could not be saved to " + path_);
        }
    }
    closeDb();
}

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

    OpenResult result = store->openFile();
    if (result == OpenResult::Corrupt) {
        store->log(kLogError, "settings: " + path + " is damaged");
        store->salvageRows();
        store->closeDb();
        if (!store->moveAside()) return store;
        std::map<std::string, SettingsValue> salvaged = std::move(store->values_);
        result = store->openFile();
        store->values_ = std::move(salvaged);
        if (!store->values_.empty()) {
            store->log(kLogInfo, "settings: recovered " + std::to_string(store->values_.size()) +
                                     " settings from the damaged file");
            for (const auto& entry : store->values_) store->pending_.insert(entry.first);
            if (result == OpenResult::Ok) store->flush();
        }
    }
    switch (result) {
        case OpenResult::Ok:
            break;
        case OpenResult::Locked:
            store->closeDb();
            store->log(kLogWarning, "settings: " + path + " is locked by another program" + memoryOnly);
            break;
        case OpenResult::Corrupt:
        case OpenResult::Failed: {
            store->closeDb();
            std::string problem = store->openProblem_;
            // A file we may not write (read-only folder or file) can still give its values.
            if (lookAt(path) == FileLook::Sqlite && store->openFile(true) == OpenResult::Ok) {
                store->closeDb();
                break;
            }
            store->closeDb();
            store->log(kLogError, "settings: cannot use " + path + " (" + problem + ")" + memoryOnly);
            break;
        }
    }
    return store;
}

SettingsStore::OpenResult SettingsStore::openFile(bool readOnly) {
    int rc;
    if (readOnly) {
        // Immutable: read the main file as it is, without the lock and WAL index files that a read-only
        // folder cannot hold.
        std::string uri = "file:" + uriEscape(path_) + "?mode=ro&immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    if (rc != SQLITE_OK) {
        openProblem_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeDb();
        return isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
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

// Reads one row of (key, kind, ivalue, svalue). False (with the reason) for a row to skip.
bool readRow(sqlite3_stmt* stmt, std::string* key, SettingsValue* value, std::string* problem) {
    const unsigned char* keyText = sqlite3_column_text(stmt, 0);
    if (keyText == nullptr) {
        *problem = "ignoring a setting without a key";
        return false;
    }
    key->assign(reinterpret_cast<const char*>(keyText), sqlite3_column_bytes(stmt, 0));
    int kind = sqlite3_column_int(stmt, 1);
    if (kind == static_cast<int>(SettingsValue::Kind::Int)) {
        sqlite3_int64 number = sqlite3_column_int64(stmt, 2);
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            *problem =
                "ignoring \"" + *key + "\": " + std::to_string(number) + " does not fit a 32-bit integer";
            return false;
        }
        *value = SettingsValue{SettingsValue::Kind::Int, static_cast<int>(number), {}};
        return true;
    }
    if (kind == static_cast<int>(SettingsValue::Kind::String)) {
        *value = SettingsValue{SettingsValue::Kind::String, 0, {}};
        if (const unsigned char* text = sqlite3_column_text(stmt, 3)) {
            value->stringValue.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 3));
        }
        return true;
    }
    *problem = "ignoring \"" + *key + "\" of unknown kind " + std::to_string(kind);
    return false;
}

}  // namespace

SettingsStore::OpenResult SettingsStore::checkAndLoad() {
    auto classify = [this](int rc, const std::string& what) {
        if (isCorruption(rc)) return OpenResult::Corrupt;
        if (isLock(rc)) return OpenResult::Locked;
        openProblem_ = what + ": " + sqlite3_errmsg(db_);
        return OpenResult::Failed;
    };

    std::string check;
    int rc = queryText(db_, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return classify(rc, "integrity check");
    if (check != "ok") {
        log(kLogError, "settings: integrity check of " + path_ + " reports: " + check);
        return OpenResult::Corrupt;
    }

    std::string versionText;
    rc = queryText(db_, "PRAGMA user_version", &versionText);
    if (rc != SQLITE_OK) return classify(rc, "reading the schema version");
    int version = std::atoi(versionText.c_str());
    if (version > kSchemaVersion) {
        log(kLogWarning, "settings: " + path_ + " was written by a newer version of the game (schema " +
                             versionText + "); it is left as it is, running on defaults in memory");
        closeDb();
        return OpenResult::Ok;
    }

    bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    if (!readOnly) {
        std::string mode;
        rc = queryText(db_, "PRAGMA journal_mode=WAL", &mode);
        if (isCorruption(rc)) return OpenResult::Corrupt;
        if (rc != SQLITE_OK || mode != "wal") {
            log(kLogWarning, "settings: could not switch " + path_ + " to WAL mode (" +
                                 (rc != SQLITE_OK ? std::string(sqlite3_errmsg(db_)) : mode) + ")");
        }
        rc = queryText(db_, "PRAGMA synchronous=FULL", nullptr);
        if (rc != SQLITE_OK) return classify(rc, "setting synchronous mode");
    }

    if (version < kSchemaVersion) {
        if (readOnly) {
            log(kLogError,
                "settings: " + path_ + " is read-only and has no settings yet; running on defaults");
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
            return classify(rc, "creating the settings table");
        }
    }

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, svalue FROM settings ORDER BY key", -1, &select,
                            nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(select);
        // A version-1 file without a usable settings table is damaged.
        return isLock(rc) ? OpenResult::Locked : OpenResult::Corrupt;
    }
    std::map<std::string, SettingsValue> loaded;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key, problem;
        SettingsValue value;
        if (readRow(select, &key, &value, &problem)) {
            loaded[key] = std::move(value);
        } else {
            log(kLogWarning, "settings: " + problem);
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return classify(rc, "reading the settings");
    values_ = std::move(loaded);

    if (readOnly) {
        log(kLogError, "settings: " + path_ + " is read-only; changes this run are kept in memory only");
        closeDb();
        return OpenResult::Ok;
    }
    if (!prepareStatements()) return classify(sqlite3_errcode(db_), "preparing statements");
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
           sqlite3_prepare_v2(db_, "DELETE FROM settings", -1, &deleteAll_, nullptr) == SQLITE_OK;
}

void SettingsStore::salvageRows() {
    // Best effort on a damaged file: keep every row that still reads, stop at the first error.
    if (db_ == nullptr) return;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, svalue FROM settings", -1, &select, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(select);
        return;
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        std::string key, problem;
        SettingsValue value;
        if (readRow(select, &key, &value, &problem)) values_[key] = std::move(value);
    }
    sqlite3_finalize(select);
}

void SettingsStore::closeDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    upsert_ = delete_ = deleteAll_ = nullptr;
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

bool SettingsStore::moveAside() {
    std::string base = path_ + ".corrupt-" + timestamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        log(kLogError, "settings: cannot move the damaged " + path_ + " aside (" + ec.message() +
                           "); it is left as it is, running on defaults in memory");
        return false;
    }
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

bool SettingsStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void SettingsStore::deleteKey(const std::string& key) {
    values_.erase(key);
    pending_.insert(key);
    flush();
}

void SettingsStore::deleteAll() {
    values_.clear();
    pending_.clear();
    pendingDeleteAll_ = true;
    flush();
}

std::vector<std::pair<std::string, SettingsValue>> SettingsStore::all() const {
    return {values_.begin(), values_.end()};
}

void SettingsStore::store(const std::string& key, const SettingsValue& value) {
    auto it = values_.find(key);
    // Writing the value already held (and already on disk) costs nothing, so callers may set every frame.
    if (it != values_.end() && it->second == value && pending_.count(key) == 0) return;
    values_[key] = value;
    pending_.insert(key);
    flush();
}

void SettingsStore::flush() {
    if (db_ == nullptr || (pending_.empty() && !pendingDeleteAll_)) return;
    bool ok;
    if (pending_.size() == 1 && !pendingDeleteAll_) {
        ok = writeKey(*pending_.begin());  // one statement, its own transaction
    } else {
        // Catching up after failed writes: everything that is owed goes in one transaction.
        ok = exec("BEGIN IMMEDIATE");
        if (ok && pendingDeleteAll_) {
            ok = sqlite3_step(deleteAll_) == SQLITE_DONE;
            sqlite3_reset(deleteAll_);
        }
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = writeKey(*it);
        if (ok) ok = exec("COMMIT");
    }
    if (!ok) {
        std::string error = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        reportWriteFailure(error);
        return;
    }
    pending_.clear();
    pendingDeleteAll_ = false;
    if (writeFailureLogged_) {
        writeFailureLogged_ = false;
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        log(kLogInfo, "settings: saving to " + path_ + " works again; the changes kept in memory are saved");
    }
}

bool SettingsStore::writeKey(const std::string& key) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt;
    if (it == values_.end()) {
        stmt = delete_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    } else {
        const SettingsValue& value = it->second;
        stmt = upsert_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, static_cast<int>(value.kind));
        if (value.kind == SettingsValue::Kind::Int) {
            sqlite3_bind_int(stmt, 3, value.intValue);
            sqlite3_bind_null(stmt, 4);
        } else {
            sqlite3_bind_null(stmt, 3);
            sqlite3_bind_text(stmt, 4, value.stringValue.data(), static_cast<int>(value.stringValue.size()),
                              SQLITE_TRANSIENT);
        }
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

bool SettingsStore::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SettingsStore::reportWriteFailure(const std::string& error) {
    if (writeFailureLogged_) return;
    writeFailureLogged_ = true;
    log(kLogError, "settings: cannot save to " + path_ + " (" + error +
                       "); changes are kept in memory and saved with the next write that succeeds");
    // While saving fails, later writes try once without waiting so that the game does not stall.
    sqlite3_busy_timeout(db_, 0);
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
    if (log_) log_(level, message);
}

}  // namespace engine
