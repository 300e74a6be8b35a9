// Another program on the store, as short as a till that starts and quits at its login or a look
// with the sqlite3 shell: opens "sydb.hdb" in DIR, reads, and closes it again.
//   store_peek DIR                 open, read the schema, close
//   store_peek DIR SQL             the same, printing the first column of the first row of SQL
//   store_peek DIR SQL hold        a till that goes on running: runs the statements of SQL, prints
//                                  "ready" and keeps the store open until its input is closed
#include <cstdio>
#include <sqlite3.h>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: store_peek DIR [SQL]\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/sydb.hdb";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_busy_timeout(db, 10000);
    if (argc > 3 && std::string(argv[3]) == "hold") {
        char* err = nullptr;
        if (sqlite3_exec(db, argv[2], nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", err ? err : "");
            sqlite3_free(err);
            sqlite3_close(db);
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        while (std::fgetc(stdin) != EOF) {
        }
        sqlite3_close(db);
        return 0;
    }
    const char* sql = argc > 2 ? argv[2] : "SELECT count(*) FROM sqlite_master";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && argc > 2) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            std::printf("%s\n", t ? reinterpret_cast<const char*>(t) : "");
        }
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    // The last connection to close folds the log into the file and deletes it.
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}
