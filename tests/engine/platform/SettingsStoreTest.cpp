#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using engine::SettingsValue;
using rotor_test::LogLines;
using rotor_test::TempDir;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files beside the database that were set aside as damaged.
std::vector<fs::path> corruptCopies(const TempDir& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        // The WAL and shared-memory files that may accompany a copy are skipped, so one set-aside
        // database counts as one entry however many side files it has.
        if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// A second, plain connection to the same file, as another program would have.
class RawDb {
  public:
    explicit RawDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        // Waits up to two seconds for a lock held by the store before a statement fails as busy.
        sqlite3_busy_timeout(db_, 2000);
    }
    ~RawDb() { sqlite3_close(db_); }
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Returns the first column of the first row as text. A statement that does not compile, a
    // result without rows and a NULL all give an empty string, so a failed query shows up as a
    // mismatch in the caller.
    std::string text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to the statement and dies with sqlite3_finalize, so it is copied
            // first.
            if (const unsigned char* t = sqlite3_column_text(stmt, 0)) out = reinterpret_cast<const char*>(t);
        }
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

// A full disk under SQLite, as the default file layer for as long as it lives: writes to the database
// and its journals fail as "full", and growing the WAL index fails as the system does on a full disk
// (an I/O error with ENOSPC). Reads work. setFull(false) makes room (everything passes through).
class FullDisk {
  public:
    static void setFull(bool full) { full_ = full; }
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "rotor-test-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::open;
        vfs_.xGetLastError = [](sqlite3_vfs*, int, char*) { return ENOSPC; };
        sqlite3_vfs_register(&vfs_, 1);
        full_ = true;
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    struct File {
        // Has to stay the first member: SQLite only knows a sqlite3_file pointer, which is cast
        // back to File.
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FullDisk*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->base.pMethods = nullptr;
        int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (f->real->pMethods != nullptr) f->base.pMethods = &methods(f->real->pMethods);
        return rc;
    }
    // The real layer has a method table per kind of file; each gets its own wrapping table.
    static sqlite3_io_methods& methods(const sqlite3_io_methods* real) {
        static std::map<const sqlite3_io_methods*, sqlite3_io_methods> tables;
        auto [it, added] = tables.try_emplace(real);
        if (!added) return it->second;
        it->second = [real] {
            sqlite3_io_methods w = *real;
            w.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
            w.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return inner(f)->pMethods->xRead(inner(f), b, n, o);
            };
            w.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return full_ ? SQLITE_FULL : inner(f)->pMethods->xWrite(inner(f), b, n, o);
            };
            w.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
                return inner(f)->pMethods->xTruncate(inner(f), n);
            };
            w.xSync = [](sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); };
            w.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
                return inner(f)->pMethods->xFileSize(inner(f), n);
            };
            w.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
            w.xUnlock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); };
            w.xCheckReservedLock = [](sqlite3_file* f, int* r) {
                return inner(f)->pMethods->xCheckReservedLock(inner(f), r);
            };
            w.xFileControl = [](sqlite3_file* f, int op, void* a) {
                return inner(f)->pMethods->xFileControl(inner(f), op, a);
            };
            w.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
            w.xDeviceCharacteristics = [](sqlite3_file* f) {
                return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
            };
            w.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
                if (!full_) return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, p);
                *p = nullptr;
                return SQLITE_IOERR_SHMSIZE;
            };
            w.xShmLock = [](sqlite3_file* f, int o, int n, int flags) {
                return inner(f)->pMethods->xShmLock(inner(f), o, n, flags);
            };
            w.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
            w.xShmUnmap = [](sqlite3_file* f, int del) {
                return inner(f)->pMethods->xShmUnmap(inner(f), del);
            };
            w.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return inner(f)->pMethods->xFetch(inner(f), o, n, p);
            };
            w.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return inner(f)->pMethods->xUnfetch(inner(f), o, p);
            };
            return w;
        }();
        return it->second;
    }

    static inline bool full_ = true;
    // The default layer found at construction. It does the actual work and becomes the default
    // again in the destructor.
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

// Runs the same checks on the in-memory and the file store, which must behave alike. Reading a key
// as the wrong kind gives the caller's default and does not convert: "Add" holds "yes", so
// getInt("Add", 7) gives 7.
TEST(SettingsStore, AbsentKeysAndOtherKindReadAsDefaults) {
    TempDir dir;
    std::unique_ptr<SettingsStore> stores[] = {SettingsStore::openInMemory(),
                                               SettingsStore::open(dir.file("settings.db"))};
    for (auto& store : stores) {
        SCOPED_TRACE(store->path().empty() ? "in memory" : "on file");
        EXPECT_EQ(store->getInt("MaxLevel"), 0);
        EXPECT_EQ(store->getInt("MaxLevel", 1), 1);
        EXPECT_EQ(store->getString("level1Status"), "");
        EXPECT_EQ(store->getString("level1Status", "lock"), "lock");
        EXPECT_FALSE(store->hasKey("MaxLevel"));

        store->setString("Add", "yes");
        store->setInt("Sound", 0);
        EXPECT_EQ(store->getInt("Add", 7), 7);
        EXPECT_EQ(store->getString("Sound", "none"), "none");
        // A stored zero is a value, not an absence, so the default of 1 must not win.
        EXPECT_EQ(store->getInt("Sound", 1), 0);
        EXPECT_EQ(store->getString("Add"), "yes");

        store->setInt("Add", 3);  // a key may change kind
        EXPECT_EQ(store->getInt("Add"), 3);
        EXPECT_EQ(store->getString("Add", "gone"), "gone");

        store->deleteKey("Sound");
        EXPECT_FALSE(store->hasKey("Sound"));
        EXPECT_EQ(store->getInt("Sound", 1), 1);
    }
}

TEST(SettingsStore, ValuesSurviveReopenSortedWithKinds) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    // As a key this would end the statement and drop the table if it were pasted into SQL text. It
    // has to come back as an ordinary key.
    const std::string injection = "x'); DROP TABLE settings; --";
    {
        LogLines log;
        auto store = SettingsStore::open(path, log.sink());
        EXPECT_TRUE(store->isPersistent());
        store->setInt("MaxLevel", 26);
        store->setInt("min", INT_MIN);
        store->setInt("max", INT_MAX);
        store->setString("level3Status", "unlock");
        store->setString("empty", "");
        store->setString(injection, "Zoë \"quoted\" 'single'");
        store->setString("gone", "soon");
        store->deleteKey("gone");
        // Saving and deleting in the normal case logs nothing at all, not even below error level.
        EXPECT_TRUE(log.lines.empty());
    }
    auto store = SettingsStore::open(path);
    std::vector<std::pair<std::string, SettingsValue>> expected = {
        {"MaxLevel", {SettingsValue::Kind::Int, 26, ""}},
        {"empty", {SettingsValue::Kind::String, 0, ""}},
        {"level3Status", {SettingsValue::Kind::String, 0, "unlock"}},
        {"max", {SettingsValue::Kind::Int, INT_MAX, ""}},
        {"min", {SettingsValue::Kind::Int, INT_MIN, ""}},
        {injection, {SettingsValue::Kind::String, 0, "Zoë \"quoted\" 'single'"}},
    };
    // Byte order, in which capitals come before small letters: "MaxLevel" precedes "empty", and
    // the key starting with x comes last. all() must return exactly this order.
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(store->all(), expected);
    EXPECT_TRUE(store->hasKey("empty"));

    store->deleteAll();
    EXPECT_TRUE(store->all().empty());
    // Closes the store first, so that the next open reads the file and not the state of this
    // object.
    store.reset();
    EXPECT_TRUE(SettingsStore::open(path)->all().empty());
}

// Pins the two settings that durability rests on. In WAL mode with FULL, SQLite syncs the log at
// each commit, so a finished write survives a power cut. With NORMAL the last commits could be
// lost.
TEST(SettingsStore, EachWriteIsCommittedDurablyWhenItReturns) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    auto store = SettingsStore::open(path);
    SettingsStore::Durability durability = store->durabilityForTesting();
    EXPECT_EQ(durability.journalMode, "wal");
    EXPECT_EQ(durability.synchronous, 2);  // FULL

    store->setInt("MaxLevel", 5);
    store->setString("Add", "yes");
    RawDb other(path);  // sees the writes while the store is still open: nothing waits in a transaction
    // Also fixes the row layout: kind 0 keeps its number in ivalue, kind 1 keeps its text in
    // svalue. Files already saved depend on it.
    EXPECT_EQ(other.text("SELECT ivalue FROM settings WHERE key = 'MaxLevel' AND kind = 0"), "5");
    EXPECT_EQ(other.text("SELECT svalue FROM settings WHERE key = 'Add' AND kind = 1"), "yes");
    EXPECT_EQ(other.text("PRAGMA user_version"), "1");
    EXPECT_EQ(other.text("PRAGMA journal_mode"), "wal");
}

// Files that are not a settings database at all are kept aside byte for byte; the game starts afresh.
TEST(SettingsStore, GarbageFileIsKeptAsideAndGameRunsOnDefaults) {
    // Plain text, a file shorter than a SQLite header, and a correct header followed by nonsense.
    // The length of 16 is given explicitly to keep the zero byte that ends the header string.
    const std::string cases[] = {
        "progress: MaxLevel=12\n",
        "x",
        std::string("SQLite format 3\0", 16) + std::string(3000, '\x5a'),
    };
    for (const std::string& garbage : cases) {
        SCOPED_TRACE(garbage.substr(0, 20));
        TempDir dir;
        const std::string path = dir.file("settings.db");
        writeFile(path, garbage);
        LogLines log;
        {
            auto store = SettingsStore::open(path, log.sink());
            EXPECT_EQ(store->getInt("MaxLevel", 1), 1);
            EXPECT_TRUE(store->all().empty());
            EXPECT_TRUE(store->isPersistent());
            // Written to the replacement file. The reopen further down finds the 2, which shows
            // that the new file is usable and is not set aside in its turn.
            store->setInt("MaxLevel", 2);
        }
        EXPECT_GE(log.count(engine::kLogError), 1);
        auto copies = corruptCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readFile(copies[0].string()), garbage);
        EXPECT_EQ(SettingsStore::open(path)->getInt("MaxLevel"), 2);
    }
}

// A real SQLite file that fails its check: set aside, and every row that still reads is carried over.
TEST(SettingsStore, DamagedDatabaseIsKeptAsideAndReadableRowsCarriedOver) {
    struct Case {
        const char* btree;  // which b-tree page gets overwritten
        bool rowsSurvive;
    };
    // The automatic index holds only keys and row ids, so with it broken the rows can still be
    // read from the table. The values live in the table's own page, and once that is overwritten
    // nothing is left to carry over.
    const Case cases[] = {{"sqlite_autoindex_settings_1", true}, {"settings", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.btree);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        {
            auto store = SettingsStore::open(path);
            store->setInt("MaxLevel", 9);
            store->setString("level2Status", "unlock");
        }
        int page = 0, pageSize = 0;
        {
            RawDb raw(path);
            // The page number and size have to be read while the file is still whole. Leaving the
            // block closes the connection, so the bytes read next are complete.
            page = std::stoi(
                raw.text(std::string("SELECT rootpage FROM sqlite_schema WHERE name = '") + c.btree + "'"));
            pageSize = std::stoi(raw.text("PRAGMA page_size"));
        }
        std::string bytes = readFile(path);
        ASSERT_GE(bytes.size(), static_cast<std::size_t>(page * pageSize));
        // Pages count from 1, so page 3 of 4096 bytes starts at offset 8192. The 64 bytes cover
        // the page header, which makes the whole page unreadable as a b-tree and not just a few of
        // its rows.
        std::fill_n(bytes.begin() + (page - 1) * pageSize, 64, '\xff');
        writeFile(path, bytes);

        LogLines log;
        {
            auto store = SettingsStore::open(path, log.sink());
            EXPECT_EQ(store->getInt("MaxLevel", 1), c.rowsSurvive ? 9 : 1);
            EXPECT_EQ(store->getString("level2Status"), c.rowsSurvive ? "unlock" : "");
        }
        EXPECT_TRUE(log.contains("damaged"));
        auto copies = corruptCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readFile(copies[0].string()), bytes);
        // The new file passes its check and holds what was carried over.
        auto reopened = SettingsStore::open(path, log.sink());
        EXPECT_EQ(reopened->getInt("MaxLevel", 1), c.rowsSurvive ? 9 : 1);
        // Still the one copy from the first open: the rebuilt file was accepted and not set aside
        // again.
        EXPECT_EQ(corruptCopies(dir).size(), 1u);
    }
}

// One bad page among many loses only the rows on it: rows are salvaged one by one, not up to the first
// read error. Rows are found through the key index and through the table, so either may be the bad one.
TEST(SettingsStore, ABadPageLosesOnlyTheRowsOnIt) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    const int rows = 120;  // about ten table pages
    // Pads to three digits, so 7 becomes "level007" and key order equals number order. Works for 0
    // to 999, as a longer number would make the count of zeros wrap around.
    auto keyOf = [](int i) {
        std::string n = std::to_string(i);
        return "level" + std::string(3 - n.size(), '0') + n;
    };
    // 200 equal letters, chosen by the row number: row 119 gives 119 % 26 = 15, the letter p. The
    // length spreads the rows over several pages.
    auto valueOf = [](int i) { return std::string(200, char('a' + i % 26)); };
    {
        auto store = SettingsStore::open(path);
        for (int i = 0; i < rows; ++i) store->setString(keyOf(i), valueOf(i));
    }
    int pageSize = 0;
    {
        RawDb raw(path);
        pageSize = std::stoi(raw.text("PRAGMA page_size"));
    }
    // The table leaf page (type byte 0x0d) that holds the first rows.
    std::string bytes = readFile(path);
    // Zero stands for not found. It cannot be a real result, because the search starts at the
    // second page; the first holds the file header and the schema.
    std::size_t damaged = 0;
    for (std::size_t at = pageSize; at + pageSize <= bytes.size() && damaged == 0; at += pageSize) {
        // The type byte matters as well as the key, since the same key also appears on a page of
        // the index.
        if (bytes[at] == 0x0d && bytes.substr(at, pageSize).find(keyOf(0)) != std::string::npos) damaged = at;
    }
    ASSERT_NE(damaged, 0u);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(damaged), 64, '\xff');
    writeFile(path, bytes);

    LogLines log;
    auto store = SettingsStore::open(path, log.sink());
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_FALSE(store->hasKey(keyOf(0)));  // its page is gone
    // The last row lies far from the damaged page, so it must come back with its value intact.
    EXPECT_EQ(store->getString(keyOf(rows - 1)), valueOf(rows - 1));
    const std::size_t kept = store->all().size();
    // Allows for 20 lost rows. With 8 bytes of key and 200 of value, a page of 4096 bytes holds at
    // most 19 of them.
    EXPECT_GE(kept, static_cast<std::size_t>(rows - 20));
    store.reset();
    // The same count after a reopen shows that the salvaged rows were written to the new file and
    // not just held in memory.
    EXPECT_EQ(SettingsStore::open(path)->all().size(), kept);
}

// Another program's database where the settings belong is kept aside byte for byte, before anything
// (such as the switch to WAL) touches it, and the game starts a new file of its own.
TEST(SettingsStore, ForeignDatabaseIsKeptAsideUntouched) {
    // The first has another table and no version number, the second the same table with the
    // version number of a settings file, the third even a table called settings but without the
    // expected columns. Neither the number nor the table name may be enough to accept a file.
    const char* cases[] = {
        "CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES('MaxLevel', 3);",
        "CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES('MaxLevel', 3);"
        "PRAGMA user_version = 1;",
        "CREATE TABLE settings(key TEXT, value TEXT); PRAGMA user_version = 1;",
    };
    for (const char* sql : cases) {
        SCOPED_TRACE(sql);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        {
            RawDb other(path);
            ASSERT_EQ(other.exec(sql), SQLITE_OK);
        }
        // Taken after the other connection has closed, so this is the complete file as its owner
        // left it.
        const std::string original = readFile(path);
        LogLines log;
        {
            auto store = SettingsStore::open(path, log.sink());
            EXPECT_TRUE(store->all().empty());
            EXPECT_TRUE(store->isPersistent());
            store->setInt("MaxLevel", 5);
        }
        EXPECT_TRUE(log.contains("not a settings database"));
        auto copies = corruptCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readFile(copies[0].string()), original);
        EXPECT_EQ(SettingsStore::open(path)->getInt("MaxLevel"), 5);
    }
}

// Another program holds a write transaction: the write waits a bounded time, is kept in memory, logged
// once, and reaches the file with the first write after the other program lets go.
TEST(SettingsStore, WriteWhileAnotherProgramHoldsTheLockIsKeptAndSavedLater) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    LogLines log;
    auto store = SettingsStore::open(path, log.sink());
    store->setInt("MaxLevel", 3);

    RawDb other(path);
    // BEGIN IMMEDIATE takes the write lock at once. The row it inserts stays uncommitted for now
    // and is looked for at the end.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE; INSERT INTO settings VALUES('other', 0, 1, NULL);"), SQLITE_OK);
    store->setInt("MaxLevel", 4);
    store->setString("level1Status", "unlock");
    // The third write in a row that cannot be saved. One error is expected for all three, so a
    // lasting lock does not flood the log.
    store->setInt("Sound", 0);
    EXPECT_EQ(store->getInt("MaxLevel"), 4);
    EXPECT_EQ(store->getString("level1Status"), "unlock");
    EXPECT_FALSE(store->isPersistent());
    EXPECT_EQ(log.count(engine::kLogError), 1);

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    // This write carries the three waiting ones with it, after which the store counts as
    // persistent again.
    store->setInt("Music", 1);
    EXPECT_TRUE(store->isPersistent());
    store.reset();

    auto reopened = SettingsStore::open(path);
    EXPECT_EQ(reopened->getInt("MaxLevel"), 4);
    EXPECT_EQ(reopened->getString("level1Status"), "unlock");
    EXPECT_EQ(reopened->getInt("Sound", 1), 0);
    EXPECT_EQ(reopened->getInt("Music"), 1);
    // The other program's row is still there, so the waiting values were merged into the file and
    // did not replace its contents.
    EXPECT_EQ(reopened->getInt("other"), 1);
}

// Another program keeps the file locked while we open it: after the bounded wait the game runs on
// defaults, and the file is neither treated as damaged nor written.
TEST(SettingsStore, FileLockedAtOpenRunsOnDefaultsAndKeepsTheFile) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    // The temporary store is destroyed at the end of the statement, which closes the file before
    // the other program takes it.
    SettingsStore::open(path)->setInt("MaxLevel", 7);
    {
        RawDb other(path);
        // In exclusive locking mode the connection keeps its lock after COMMIT until it closes.
        // The store is declared later and so destroyed earlier, which means that its closing also
        // meets the locked file.
        ASSERT_EQ(other.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                             "INSERT INTO settings VALUES('other', 0, 1, NULL); COMMIT;"),
                  SQLITE_OK);
        LogLines log;
        auto store = SettingsStore::open(path, log.sink());
        // The saved 7 cannot be read, so the default applies.
        EXPECT_EQ(store->getInt("MaxLevel", 1), 1);
        store->setInt("MaxLevel", 8);
        EXPECT_EQ(store->getInt("MaxLevel"), 8);
        EXPECT_FALSE(store->isPersistent());
        EXPECT_TRUE(log.contains("locked"));
    }
    EXPECT_TRUE(corruptCopies(dir).empty());
    auto reopened = SettingsStore::open(path);
    // The 8 set during the lock is gone on purpose: a store that never managed to read the file
    // must not overwrite what is in it.
    EXPECT_EQ(reopened->getInt("MaxLevel"), 7);
    EXPECT_EQ(reopened->getInt("other"), 1);
}

// A regular file takes the place of a parent folder, so creating the folder fails for every user,
// root included. Ten writes then have to work in memory with a single error between them.
TEST(SettingsStore, FolderThatCannotBeMadeRunsInMemory) {
    TempDir dir;
    writeFile(dir.file("blocker"), "a file where the folder should be");
    LogLines log;
    auto store = SettingsStore::open(dir.file("blocker/rotorstorm/settings.db"), log.sink());
    EXPECT_FALSE(store->isPersistent());
    for (int frame = 0; frame < 10; ++frame) store->setInt("MaxLevel", frame);
    EXPECT_EQ(store->getInt("MaxLevel"), 9);
    EXPECT_EQ(log.count(engine::kLogError), 1);
}

// Two levels are missing, so the parents have to be created too.
TEST(SettingsStore, MissingFolderIsCreated) {
    TempDir dir;
    const std::string path = dir.file("a/b/settings.db");
    SettingsStore::open(path)->setInt("MaxLevel", 2);
    EXPECT_EQ(SettingsStore::open(path)->getInt("MaxLevel"), 2);
}

TEST(SettingsStore, ReadOnlyFileIsReadAndChangesStayInMemory) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    SettingsStore::open(path)->setInt("MaxLevel", 6);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses its write permission as well, since SQLite creates its WAL and
    // shared-memory files beside the database.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write regardless of permissions, and the file would then not be read-only at all.
    if (access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not apply to this user (root)";

    LogLines log;
    auto store = SettingsStore::open(path, log.sink());
    EXPECT_EQ(store->getInt("MaxLevel"), 6);
    // Counts up from 10, so the last value is 19. Repeated writes, as from a game loop, must not
    // repeat the error.
    for (int frame = 0; frame < 10; ++frame) store->setInt("MaxLevel", 10 + frame);
    EXPECT_EQ(store->getInt("MaxLevel"), 19);
    EXPECT_FALSE(store->isPersistent());
    EXPECT_EQ(log.count(engine::kLogError), 1);
}

TEST(SettingsStore, FullDiskKeepsValuesInMemoryAndLogsOnce) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    LogLines log;
    {
        auto store = SettingsStore::open(path, log.sink());
        store->setInt("MaxLevel", 4);
        store->limitFileGrowthForTesting();
        const std::string big(200000, 'p');
        for (int frame = 0; frame < 5; ++frame) store->setString("big" + std::to_string(frame), big);
        store->setInt("MaxLevel", 5);
        EXPECT_EQ(store->getString("big4"), big);
        EXPECT_EQ(store->getInt("MaxLevel"), 5);
        EXPECT_FALSE(store->isPersistent());
        EXPECT_EQ(log.count(engine::kLogError), 1);
        EXPECT_TRUE(log.contains("disk full"));
        // The log gave its room back.
        EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    }
    // What was saved before the disk filled is intact.
    auto reopened = SettingsStore::open(path);
    EXPECT_EQ(reopened->getInt("MaxLevel"), 4);
    EXPECT_FALSE(reopened->hasKey("big0"));
}

// The disk is already full when the game starts: the settings are read, and the log says the disk is
// full rather than that the file is read-only.
TEST(SettingsStore, FullDiskAtOpenIsReportedAsDiskFull) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    // Saved through the real layer, before the disk counts as full.
    SettingsStore::open(path)->setInt("MaxLevel", 6);
    LogLines log;
    {
        // Declared before the store, so the store closes while this layer is still registered.
        FullDisk full;
        auto store = SettingsStore::open(path, log.sink());
        EXPECT_EQ(store->getInt("MaxLevel"), 6);
        store->setInt("MaxLevel", 7);
        EXPECT_EQ(store->getInt("MaxLevel"), 7);
        EXPECT_FALSE(store->isPersistent());
    }
    EXPECT_TRUE(log.contains("disk full"));
    EXPECT_FALSE(log.contains("read-only"));
    EXPECT_EQ(log.count(engine::kLogError), 1);
    // Back on the real layer, the file still holds the 6: the 7 lived only in memory.
    EXPECT_EQ(SettingsStore::open(path)->getInt("MaxLevel"), 6);
}

// A version number above the known one means the layout may have changed. The file is not damaged,
// so it is neither set aside nor rebuilt; the game runs on defaults and its changes stay in
// memory.
TEST(SettingsStore, NewerSchemaIsLeftUntouched) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        RawDb future(path);
        ASSERT_EQ(future.exec(
                      "CREATE TABLE settings2(k TEXT, v BLOB); INSERT INTO settings2 VALUES('MaxLevel', 30);"
                      "PRAGMA user_version = 2;"),
                  SQLITE_OK);
    }
    const std::string before = readFile(path);
    LogLines log;
    {
        auto store = SettingsStore::open(path, log.sink());
        EXPECT_EQ(store->getInt("MaxLevel", 1), 1);
        store->setInt("MaxLevel", 3);
        EXPECT_EQ(store->getInt("MaxLevel"), 3);
        EXPECT_FALSE(store->isPersistent());
    }
    EXPECT_TRUE(log.contains("newer version"));
    // Even opening must not change a byte, which rules out creating tables or switching the
    // journal mode.
    EXPECT_EQ(readFile(path), before);
    EXPECT_TRUE(corruptCopies(dir).empty());
}

// A newer version's file keeps its own layout, but the rows this version can read are used.
TEST(SettingsStore, NewerSchemaRowsThatReadAreUsed) {
    // The layout is the known one plus a column fvalue, and the row "Volume" has a kind of 2. Rows
    // of kind 0 and 1 are read as usual.
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        RawDb future(path);
        ASSERT_EQ(future.exec("CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, "
                              "svalue TEXT, fvalue REAL);"
                              "INSERT INTO settings VALUES('MaxLevel', 0, 30, NULL, NULL);"
                              "INSERT INTO settings VALUES('level2Status', 1, NULL, 'unlock', NULL);"
                              "INSERT INTO settings VALUES('Volume', 2, NULL, NULL, 0.5);"
                              "PRAGMA user_version = 2;"),
                  SQLITE_OK);
    }
    const std::string before = readFile(path);
    LogLines log;
    {
        auto store = SettingsStore::open(path, log.sink());
        EXPECT_EQ(store->getInt("MaxLevel"), 30);
        EXPECT_EQ(store->getString("level2Status"), "unlock");
        // A kind this version does not know reads as an absent key, not as a number or text of
        // zero value.
        EXPECT_FALSE(store->hasKey("Volume"));
        // Changes the value for this run only; the byte comparison below shows that the 30 stays
        // in the file.
        store->setInt("MaxLevel", 31);
        EXPECT_EQ(store->getInt("MaxLevel"), 31);
        EXPECT_FALSE(store->isPersistent());
    }
    EXPECT_TRUE(log.contains("newer version"));
    EXPECT_EQ(readFile(path), before);
    EXPECT_TRUE(corruptCopies(dir).empty());
}

// Two copies of the game on one file, each with its own memory of the values: progress saved by one is
// never lowered by the other's later clear, and each write of one first takes in what the other saved.
TEST(SettingsStore, TwoCopiesOnOneFileKeepEachOthersProgressAndOptions) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    auto first = SettingsStore::open(path);
    auto second = SettingsStore::open(path);
    first->raiseInt("MaxLevel", 29);
    first->setInt("Sound", 0);
    second->raiseInt("MaxLevel", 5);
    EXPECT_EQ(second->getInt("MaxLevel"), 29);
    EXPECT_EQ(second->getInt("Sound", 1), 0);
    second->setInt("Music", 1);
    // The first copy sees the second's option when it looks again, and keeps its own progress.
    first->refresh();
    EXPECT_EQ(first->getInt("Music"), 1);
    // A progress the other copy saved after this one last looked is kept too.
    second->raiseInt("MaxLevel", 30);
    first->raiseInt("MaxLevel", 6);
    EXPECT_EQ(first->getInt("MaxLevel"), 30);
    first.reset();
    second.reset();
    auto reopened = SettingsStore::open(path);
    EXPECT_EQ(reopened->getInt("MaxLevel"), 30);
    EXPECT_EQ(reopened->getInt("Sound", 1), 0);
    EXPECT_EQ(reopened->getInt("Music"), 1);
}

// A file with our table and columns that also carries triggers or views: none of them runs, the file is
// set aside as not ours, its rows are carried over into a new file, and saving works.
TEST(SettingsStore, TriggersAndViewsInTheFileNeverRun) {
    const char* cases[] = {
        "CREATE TRIGGER wipe AFTER UPDATE ON settings BEGIN DELETE FROM settings; END;",
        "CREATE TRIGGER again AFTER UPDATE ON settings BEGIN UPDATE settings SET ivalue = ivalue + 1; END;"
        "PRAGMA recursive_triggers = ON;",
        "CREATE TRIGGER grow AFTER INSERT ON settings BEGIN INSERT INTO settings VALUES(hex(randomblob(8)), "
        "0, 1, NULL); END;",
        "CREATE VIEW everything AS SELECT * FROM settings;",
    };
    for (const char* extra : cases) {
        SCOPED_TRACE(extra);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        SettingsStore::open(path)->setInt("MaxLevel", 8);
        {
            RawDb raw(path);
            ASSERT_EQ(raw.exec(extra), SQLITE_OK);
        }
        LogLines log;
        {
            auto store = SettingsStore::open(path, log.sink());
            EXPECT_EQ(store->getInt("MaxLevel"), 8);
            store->setInt("MaxLevel", 9);
            store->setInt("Sound", 0);
            EXPECT_TRUE(store->isPersistent());
        }
        EXPECT_TRUE(log.contains("not a settings database"));
        EXPECT_EQ(corruptCopies(dir).size(), 1u);
        RawDb raw(path);
        EXPECT_EQ(raw.text("SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')"), "0");
        EXPECT_EQ(raw.text("SELECT count(*) FROM settings"), "2");
        EXPECT_EQ(raw.text("SELECT ivalue FROM settings WHERE key = 'MaxLevel'"), "9");
    }
}

// A header that names a file format SQLite does not know (byte 18: needed to write, 19: to read) is
// damage like any other: the file is set aside, what reads is kept, and a new file takes the writes.
TEST(SettingsStore, UnknownFileFormatIsKeptAsideAndANewFileStarted) {
    struct Case {
        int offset;
        bool rowsSurvive;
    };
    for (const Case c : {Case{18, true}, Case{19, false}}) {
        SCOPED_TRACE(c.offset);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        SettingsStore::open(path)->setInt("MaxLevel", 6);
        std::string bytes = readFile(path);
        ASSERT_GT(bytes.size(), 20u);
        bytes[static_cast<std::size_t>(c.offset)] = 3;
        writeFile(path, bytes);
        LogLines log;
        {
            auto store = SettingsStore::open(path, log.sink());
            EXPECT_EQ(store->getInt("MaxLevel", 1), c.rowsSurvive ? 6 : 1);
            store->setInt("Sound", 0);
            EXPECT_TRUE(store->isPersistent());
        }
        EXPECT_TRUE(log.contains("damaged"));
        EXPECT_FALSE(log.contains("read-only"));
        ASSERT_EQ(corruptCopies(dir).size(), 1u);
        EXPECT_EQ(readFile(corruptCopies(dir)[0].string()), bytes);
        auto reopened = SettingsStore::open(path);
        EXPECT_EQ(reopened->getInt("MaxLevel", 1), c.rowsSurvive ? 6 : 1);
        EXPECT_EQ(reopened->getInt("Sound", 1), 0);
    }
}

// Our columns, but a table this version cannot write to (no key constraint): the log says what failed,
// not that the file is read-only, and its values are used.
TEST(SettingsStore, StatementsThatCannotBePreparedSayWhy) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        RawDb raw(path);
        ASSERT_EQ(raw.exec("CREATE TABLE settings(key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT);"
                           "INSERT INTO settings VALUES('MaxLevel', 0, 4, NULL); PRAGMA user_version = 1;"),
                  SQLITE_OK);
    }
    LogLines log;
    auto store = SettingsStore::open(path, log.sink());
    EXPECT_EQ(store->getInt("MaxLevel"), 4);
    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(log.contains("preparing the statements"));
    EXPECT_TRUE(log.contains("ON CONFLICT"));
    EXPECT_FALSE(log.contains("read-only"));
}

// A nearly full disk where some writes fit and some do not: one line for the lot, until saving has
// worked for a while and then fails again. A start on a full disk saves once there is room.
TEST(SettingsStore, NearlyFullDiskIsSaidOnceAndAStartOnAFullDiskSavesWhenThereIsRoom) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    SettingsStore::open(path)->setInt("MaxLevel", 6);
    LogLines log;
    {
        FullDisk disk;
        auto store = SettingsStore::open(path, log.sink());
        store->setInt("MaxLevel", 7);
        EXPECT_FALSE(store->isPersistent());
        FullDisk::setFull(false);
        store->setInt("Sound", 0);
        EXPECT_TRUE(store->isPersistent());
        for (int write = 0; write < 40; ++write) {
            FullDisk::setFull(write % 2 == 0);
            store->setInt("Levels", write);
        }
        EXPECT_EQ(log.count(engine::kLogError), 1);
        FullDisk::setFull(false);
        for (int write = 0; write < SettingsStore::kWritesToRecover; ++write) store->setInt("Levels", write);
        EXPECT_TRUE(log.contains("works again"));
        FullDisk::setFull(true);
        store->setInt("Levels", 99);
        EXPECT_EQ(log.count(engine::kLogError), 2);
        FullDisk::setFull(false);
    }
    auto reopened = SettingsStore::open(path);
    EXPECT_EQ(reopened->getInt("MaxLevel"), 7);
    EXPECT_EQ(reopened->getInt("Sound", 1), 0);
    EXPECT_EQ(reopened->getInt("Levels"), 99);
}

}  // namespace
