#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

struct sqlite3;

namespace cloud_standin {

// One SQLite connection with just what the stand-in's state needs: statements from code, values bound.
// Rows come back as lists of QVariant (integer, text, real, bytes or null) in the order of the columns.
class SqliteFile {
public:
    // Opens (creating when missing) the file. Throws std::runtime_error when it cannot.
    explicit SqliteFile(const QString& path);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Runs statements that take no values (the schema).
    void script(const char* sql);
    // Runs one statement; returns the number of rows it changed.
    qint64 run(const char* sql, const QVariantList& args = {});
    QList<QVariantList> rows(const char* sql, const QVariantList& args = {});
    std::optional<QVariantList> row(const char* sql, const QVariantList& args = {});
    qint64 lastInsertId() const;
    // All of body or none of it.
    void transaction(const std::function<void()>& body);

private:
    [[noreturn]] void fail(const char* doing) const;

    sqlite3* _db = nullptr;
    int _depth = 0;
};

} // namespace cloud_standin
