#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/platform/SettingsSql.h"

// The write path of the settings store: merging what another copy saved, saving, and what happens when
// saving fails.

namespace engine {

using settingssql::isDiskFull;
using settingssql::loadRows;

void SettingsStore::refresh() {
    if (db_ == nullptr) return;
    mergeFromFile();
    if (!pending_.empty()) flush();
}

bool SettingsStore::readDataVersion(long long* version) {
    if (dataVersion_ == nullptr) return false;
    const bool ok = sqlite3_step(dataVersion_) == SQLITE_ROW;
    if (ok) *version = sqlite3_column_int64(dataVersion_, 0);
    sqlite3_reset(dataVersion_);
    return ok;
}

void SettingsStore::mergeFromFile() {
    // A clear-all of ours is about to replace whatever the file holds.
    long long version = -1;
    if (pendingDeleteAll_ || !readDataVersion(&version) || version == seenVersion_) return;
    std::map<std::string, SettingsValue> file;
    if (loadRows(db_, file, nullptr) != SQLITE_OK) return;
    seenVersion_ = version;
    // Only keys whose value in the file differs from what this copy last saw there were changed by the
    // other copy. Those this copy has not changed since take the other's value; those it has changed
    // keep this copy's, except that a rising key takes the larger of the two.
    std::set<std::string> keys;
    for (const auto& entry : file) keys.insert(entry.first);
    for (const auto& entry : saved_) keys.insert(entry.first);
    for (const std::string& key : keys) {
        auto theirs = file.find(key);
        auto base = saved_.find(key);
        const bool inFile = theirs != file.end(), wasInFile = base != saved_.end();
        if (inFile == wasInFile && (!inFile || theirs->second == base->second)) continue;
        if (inFile && theirs->second.kind == SettingsValue::Kind::Int) {
            auto [other, added] = savedElsewhere_.try_emplace(key, theirs->second.intValue);
            if (!added) other->second = std::max(other->second, theirs->second.intValue);
        }
        auto mine = values_.find(key);
        if (pending_.count(key) == 0) {
            if (inFile)
                values_[key] = theirs->second;
            else if (mine != values_.end())
                values_.erase(mine);
            continue;
        }
        const bool bothInts = inFile && mine != values_.end() &&
                              mine->second.kind == SettingsValue::Kind::Int &&
                              theirs->second.kind == SettingsValue::Kind::Int;
        if (rising_.count(key) != 0 && bothInts && theirs->second.intValue >= mine->second.intValue) {
            mine->second = theirs->second;
            pending_.erase(key);
        }
    }
    saved_ = std::move(file);
}

bool SettingsStore::reopenAfterDiskFull() {
    // Quietly: while the disk stays full every write tries again, and the first failure was said.
    LogSink quiet;
    std::swap(quiet, log_);
    std::map<std::string, SettingsValue> mine = std::move(values_);
    values_.clear();
    const OpenResult result = openFile();
    std::swap(quiet, log_);
    if (result != OpenResult::Ok || db_ == nullptr) {
        closeDb();
        values_ = std::move(mine);
        return false;
    }
    reopenOnWrite_ = false;
    // The file as it is now (another copy may have saved since), with this run's changes over it.
    for (const std::string& key : pending_) {
        auto it = mine.find(key);
        if (it == mine.end()) {
            values_.erase(key);
            continue;
        }
        auto there = values_.find(key);
        if (rising_.count(key) != 0 && there != values_.end() &&
            there->second.kind == SettingsValue::Kind::Int && it->second.kind == SettingsValue::Kind::Int &&
            there->second.intValue > it->second.intValue)
            continue;
        values_[key] = it->second;
    }
    if (pendingDeleteAll_) values_ = std::move(mine);
    // The full disk was said at start; like any write failure for space, it is said again only after
    // saving has held up for a while.
    writeFailureLogged_ = true;
    failedForSpace_ = true;
    writesSinceFailure_ = 0;
    return true;
}

void SettingsStore::flush() {
    if (db_ == nullptr && reopenOnWrite_ && (!pending_.empty() || pendingDeleteAll_)) reopenAfterDiskFull();
    if (db_ == nullptr || (pending_.empty() && !pendingDeleteAll_)) return;
    // One transaction: what another copy has saved since is read first, under the write lock, so nothing
    // it wrote is overwritten by a value this copy has not seen.
    bool ok = exec("BEGIN IMMEDIATE");
    if (ok) mergeFromFile();
    if (ok && pendingDeleteAll_) {
        ok = sqlite3_step(deleteAll_) == SQLITE_DONE;
        sqlite3_reset(deleteAll_);
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = writeKey(*it);
    if (ok) ok = exec("COMMIT");
    if (!ok) {
        const bool full = isDiskFull(db_, sqlite3_extended_errcode(db_));
        std::string error = full ? "disk full" : sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // Give the log's room back: what it holds goes into the database and the file is cut to nothing.
        if (full) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        reportWriteFailure(error, full);
        return;
    }
    if (pendingDeleteAll_) saved_.clear();
    for (const std::string& key : pending_) {
        auto it = values_.find(key);
        if (it != values_.end())
            saved_[key] = it->second;
        else
            saved_.erase(key);
    }
    pending_.clear();
    pendingDeleteAll_ = false;
    if (writeFailureLogged_) {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        if (!failedForSpace_ || ++writesSinceFailure_ >= kWritesToRecover) {
            writeFailureLogged_ = false;
            log(kLogInfo,
                "settings: saving to " + path_ + " works again; the changes kept in memory are saved");
        }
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

void SettingsStore::reportWriteFailure(const std::string& error, bool diskFull) {
    writesSinceFailure_ = 0;
    if (writeFailureLogged_) return;
    writeFailureLogged_ = true;
    failedForSpace_ = diskFull;
    log(kLogError, "settings: cannot save to " + path_ + " (" + error +
                       "); changes are kept in memory and saved with the next write that succeeds");
    // While saving fails, later writes try once without waiting so that the game does not stall.
    sqlite3_busy_timeout(db_, 0);
}

}  // namespace engine
