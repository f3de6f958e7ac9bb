#pragma once

#include "harlune_core/data/db.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace harlune::testing {

// A fresh data folder per test; Db::supportDir points into it for the test's lifetime.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_temp.isValid());
        _previous = Db::supportDir;
        const QString folder = _temp.filePath(QStringLiteral("data"));
        Db::supportDir = [folder] { return folder; };
    }
    void TearDown() override { Db::supportDir = _previous; }

    QString tempPath(const QString& name) const { return _temp.filePath(name); }
    QString dbPath() const { return QDir(Db::supportDir()).filePath(QStringLiteral("harlune.db")); }

    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir _temp;
    std::function<QString()> _previous;
};

// A raw SQLite connection, for building files the way older versions of the program left them.
class RawSqlite {
public:
    explicit RawSqlite(const QString& path) { sqlite3_open(path.toUtf8().constData(), &_db); }
    ~RawSqlite() { sqlite3_close(_db); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    // Runs statements; returns SQLite's result code.
    int exec(const QString& sql) {
        return sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }

    // Brings a new file to `version` with the program's own scripts, as that version of the program would.
    void buildVersion(int version) {
        for (int n = 0; n < version; ++n) {
            for (const QString& statement : Db::migrations().at(n).split(QLatin1Char(';'))) {
                if (statement.trimmed().isEmpty())
                    continue;
                ASSERT_EQ(exec(statement.trimmed()), SQLITE_OK) << "script " << (n + 1);
            }
        }
        ASSERT_EQ(exec(QStringLiteral("PRAGMA user_version = %1").arg(version)), SQLITE_OK);
    }

    sqlite3* handle() const { return _db; }

private:
    sqlite3* _db = nullptr;
};

} // namespace harlune::testing
