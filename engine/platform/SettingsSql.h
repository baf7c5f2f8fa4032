#pragma once

// The SQLite helpers that SettingsStore.cpp and SettingsStoreWrite.cpp share (those two only).

#include <sqlite3.h>

#include <cerrno>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"

namespace engine::settingssql {

// SQLite says "full" for a file at its size limit; a full disk can also come as an I/O error whose
// system error is ENOSPC (growing the WAL index, for one).
inline bool isDiskFull(sqlite3* db, int rc) {
    int primary = rc & 0xff;
    if (primary == SQLITE_FULL) return true;
    return (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && db != nullptr &&
           sqlite3_system_errno(db) == ENOSPC;
}

// Reads one row of (key, kind, ivalue, svalue). False (with the reason) for a row to skip.
inline bool readRow(sqlite3_stmt* stmt, std::string* key, SettingsValue* value, std::string* problem) {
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

// Reads every row of the settings table that reads, until the first read error (its code is returned).
inline int loadRows(sqlite3* db, std::map<std::string, SettingsValue>& into,
                    std::vector<std::string>* problems) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, svalue FROM settings ORDER BY key", -1,
                                &select, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(select);
        return rc;
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key, problem;
        SettingsValue value;
        if (readRow(select, &key, &value, &problem))
            into[key] = std::move(value);
        else if (problems != nullptr)
            problems->push_back(problem);
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace engine::settingssql
