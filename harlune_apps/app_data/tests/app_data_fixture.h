#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/tests/london_time.h"
#include "harlune_apps/store/tests/row_store_fixture.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace harlune::testing {

// The object with the members of `more` written over it.
inline Json with(Json base, const Json& more) {
    base.update(more);
    return base;
}

// The sentence a refused add or change gives, or "(no refusal)" when it passes.
template <typename T>
QString refusalOf(QCoro::Task<T> task) {
    try {
        platform::testing::runTask(std::move(task));
        return QStringLiteral("(no refusal)");
    } catch (const AppDataError& error) {
        return error.message();
    }
}

// The row store fixture (apps 1 and 2 in a fresh database) with a clock at noon UK time on
// Tuesday 1 December 2026, and an AppData of app 1 over a layout given as JSON.
class AppDataTest : public RowStoreTest {
protected:
    using RowStoreTest::store;

    // The app's data over a layout read as an app would store it.
    AppData dataOf(const char* layout, qint64 app = 1) {
        return dataOver(SqliteRowStore::of(*db), layout, app);
    }
    // The same over another row store (one that wraps the database's).
    AppData dataOver(RowStore& rows, const char* layout, qint64 app = 1) {
        return AppData(rows, *db, app, AppSpec::fromJson(Json::parse(layout)), clock);
    }

    // A record written straight into the store, as earlier adds left it.
    qint64 store(const QString& table, const Json& data, qint64 app = 1, qint64 createdAt = 0) {
        const qint64 at = createdAt ? createdAt : clock.nowMs();
        return platform::testing::runTask(
            SqliteRowStore::of(*db).add(app, table, platform::toQString(data.dump()), at, at));
    }
    // The stored data of a record, soft-deleted ones too; null when it is gone.
    Json stored(qint64 id) {
        const QList<DbRow> rows =
            db->select(QStringLiteral("SELECT data FROM app_rows WHERE id = ?"), QVariantList{id});
        return rows.isEmpty() ? Json() : Json::parse(rows.first().text(QStringLiteral("data")).toStdString());
    }
    qint64 updatedAt(qint64 id) {
        const QList<DbRow> rows =
            db->select(QStringLiteral("SELECT updated_at FROM app_rows WHERE id = ?"), QVariantList{id});
        return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("updated_at"));
    }

    platform::ManualClock clock{
        QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()};
};

// The same on the UK clock, for what counts local days and hours.
class UkAppDataTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        _london.emplace();
    }
    void TearDown() override {
        _london.reset();
        AppDataTest::TearDown();
    }

    // A UK wall-clock time, "yyyy-MM-dd HH:mm", in ms.
    static qint64 localMs(const char* text) {
        const QDateTime time =
            QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
        EXPECT_TRUE(time.isValid()) << text;
        return time.toMSecsSinceEpoch();
    }

private:
    std::optional<LondonZone> _london;
};

} // namespace harlune::testing
