/*
 * Gives the sign-in and set-up tests a real account service and database behind a fake engine
 * model. Account calls go through an in-process adapter, and database calls first pass a wrapper
 * that can make seeding fail a chosen number of times. These objects refer to one another by
 * reference or raw pointer, so the order in which they are made and destroyed matters. The helpers
 * run the event loop until a condition holds, and read back table rows, audit lines and recorded
 * calls.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_ui/state/local_auth.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

namespace harlune::ui::testing::auth {

// The one answer to every refused sign-in.
inline const QString refused = QStringLiteral("Username or password is incorrect.");

// The engine database through the in-process adapter, except that the first-run seeding fails while
// `seedFailures` is above zero, as a locked or full database would make it.
class FlakySeedData : public DataApi {
public:
    explicit FlakySeedData(DataApi& real)
        : _real(real) {}

    int seedFailures = 0;
    // Counts failed calls as well: with seedFailures at 2, the first two calls throw, the third
    // reaches the database, and this reads 3.
    int seedCalls = 0;

    QCoro::Task<QList<Json>> all(QString table, std::optional<QString> where, std::optional<QList<Json>> args,
                                 std::optional<QString> orderBy) override {
        // Like the other forwarding methods this is no coroutine; it hands on the adapter's task
        // unchanged.
        return _real.all(std::move(table), std::move(where), std::move(args), std::move(orderBy));
    }
    QCoro::Task<qint64> count(QString table, std::optional<QString> where) override {
        return _real.count(std::move(table), std::move(where));
    }
    QCoro::Task<qint64> insert(QString table, Json values) override {
        return _real.insert(std::move(table), std::move(values));
    }
    QCoro::Task<void> update(QString table, qint64 id, Json values) override {
        return _real.update(std::move(table), id, std::move(values));
    }
    QCoro::Task<void> delete_(QString table, qint64 id) override {
        return _real.delete_(std::move(table), id);
    }
    QCoro::Task<std::optional<QString>> setting(QString key) override {
        return _real.setting(std::move(key));
    }
    QCoro::Task<void> setSetting(QString key, QString value) override {
        return _real.setSetting(std::move(key), std::move(value));
    }
    QCoro::Task<void> seedDefaults(QString name) override {
        ++seedCalls;
        if (seedFailures > 0) {
            --seedFailures;
            // Thrown by the call itself and not by awaiting a task, since this function has no
            // co_await. A caller has to make the call inside its try block, not just the wait.
            throw platform::UserError(QStringLiteral("The database is locked."));
        }
        return _real.seedDefaults(std::move(name));
    }
    QCoro::Task<void> unlinkSkills(qint64 sourceId) override { return _real.unlinkSkills(sourceId); }
    QString path() const override { return _real.path(); }

private:
    // Not owned, so the wrapped adapter has to outlive this object.
    DataApi& _real;
};

// Keeps a coroutine waiting until the test releases it.
class Hold {
public:
    QCoro::Task<void> wait() {
        auto waiting = _wakeup.wait();
        co_await waiting;
    }
    void release() { _wakeup.wake(); }

private:
    platform::Wakeup _wakeup;
};

// A fresh engine database with the real account service, behind the fake engine model on the set-up gate.
class AccountsTest : public harlune::testing::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        service = std::make_unique<AuthService>(*db);
        accounts = std::make_unique<LocalAuth>(*service);
        data = std::make_unique<LocalData>(*db);
        seeding = std::make_unique<FlakySeedData>(*data);
        app = std::make_unique<FakeAppModel>();
        app->gateValue = Gate::setup;
        // The model gets raw pointers while the fixture keeps ownership; database access goes
        // through the wrapper and not straight to the adapter.
        app->authService = accounts.get();
        app->dataService = seeding.get();
    }
    void TearDown() override {
        // Each object goes before the ones it uses: the model, then the wrapper, the adapters, the
        // service, and the database before its folder.
        app.reset();
        seeding.reset();
        data.reset();
        accounts.reset();
        service.reset();
        db.reset();
        DataFolderTest::TearDown();
    }

    // Runs the event loop until `done` holds; false when it never did.
    static bool settle(const std::function<bool()>& done, int ms = 10000) {
        return QTest::qWaitFor(done, ms);
    }

    qint64 rows(const char* table) { return db->count(QString::fromLatin1(table)); }
    // Lines come in id order as who:what, for example "Sam:Signed in".
    QStringList auditLines() {
        QStringList out;
        for (const DbRow& row : db->query(QStringLiteral("audit"), {.orderBy = QStringLiteral("id")}))
            out << row.text(QStringLiteral("who")) + u':' + row.text(QStringLiteral("what"));
        return out;
    }
    // Whole entries have to match, so "signedIn=sam" does not count "signedIn=sara".
    qsizetype countOf(const QString& call) const { return app->calls.count(call); }

    std::unique_ptr<Db> db;
    std::unique_ptr<AuthService> service;
    std::unique_ptr<LocalAuth> accounts;
    std::unique_ptr<LocalData> data;
    std::unique_ptr<FlakySeedData> seeding;
    std::unique_ptr<FakeAppModel> app;
};

} // namespace harlune::ui::testing::auth
