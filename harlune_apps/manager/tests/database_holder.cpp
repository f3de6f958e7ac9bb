// Another program holding a database: opens the file, takes it with BEGIN EXCLUSIVE, writes one setting
// inside that transaction and prints "held". It then waits for a line on its standard input: "commit"
// commits and the program exits 0; anything else, or the input closing, rolls back.
//
//     database_holder <database file> <setting key>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace {

int failed(sqlite3* db, const char* doing) {
    std::fprintf(stderr, "database_holder: %s: %s\n", doing, sqlite3_errmsg(db));
    sqlite3_close(db);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: database_holder <database file> <setting key>\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return failed(db, "opening");
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(db, "taking the database");
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, 'held')", -1,
                           &statement, nullptr) != SQLITE_OK)
        return failed(db, "preparing");
    sqlite3_bind_text(statement, 1, argv[2], -1, SQLITE_TRANSIENT);
    const int wrote = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (wrote != SQLITE_DONE)
        return failed(db, "writing");
    std::printf("held\n");
    std::fflush(stdout);

    char line[64] = {};
    const bool commit = std::fgets(line, sizeof line, stdin) && std::strncmp(line, "commit", 6) == 0;
    if (sqlite3_exec(db, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(db, "ending");
    sqlite3_close(db);
    std::printf("%s\n", commit ? "committed" : "rolled back");
    std::fflush(stdout);
    return 0;
}
