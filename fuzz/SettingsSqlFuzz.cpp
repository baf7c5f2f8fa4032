// The settings store opening a file whose schema and rows were made by any SQL: the input is run as
// SQL on a new database (tables, indexes, triggers, views, rows, pragmas), and the store then opens it.
// Whatever the file holds, nothing of it may run inside the store: the store must neither crash, hang
// nor leak, must take a write and read it back, and must leave a file without triggers or views.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The SQL may not reach outside its own file: no other databases, no copies to other paths.
int onlyThisFile(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

// Stops statements of the input that run too long (a recursive query, a huge insert).
int stopLongRuns(void* steps) {
    return ++*static_cast<int*>(steps) > 2000 ? 1 : 0;
}

int countOf(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchDir dir;
    fuzz::quietLog();
    if (size > 4096) return 0;
    std::string sql(reinterpret_cast<const char*>(data), size);
    std::string lower = sql;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // VACUUM INTO writes a copy wherever it is told.
    if (lower.find("vacuum") != std::string::npos) return 0;
    const std::string path = (dir.path() / "settings.db").string();
    dir.clear();
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(db);
            return 0;
        }
        sqlite3_set_authorizer(db, onlyThisFile, nullptr);
        int steps = 0;
        sqlite3_progress_handler(db, 1000, stopLongRuns, &steps);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 16);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    {
        auto store = engine::SettingsStore::open(path);
        store->setInt("MaxLevel", 3);
        store->raiseInt("MaxLevel", 2);
        store->setString("level1Status", "unlock");
        if (store->getInt("MaxLevel") != 2 || store->getString("level1Status") != "unlock") std::abort();
        const bool persistent = store->isPersistent();
        store.reset();
        if (!persistent) return 0;
        // What the store saved is in a file of ours alone.
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            if (countOf(db, "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')") > 0)
                std::abort();
            if (countOf(db, "SELECT ivalue FROM settings WHERE key = 'MaxLevel'") != 2) std::abort();
        }
        sqlite3_close(db);
    }
    return 0;
}
