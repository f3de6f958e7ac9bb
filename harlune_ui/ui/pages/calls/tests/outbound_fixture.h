/*
 * Gives the outbound page tests a scripted engine model and a fixture that joins it to a real
 * database. Rows written through db reach the page by way of LocalData and the fake model's
 * dataService, while chats and placed calls end in the fake, which records them. The script fields
 * are plain members that a test sets before it triggers the page.
 */
#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/pages/calls/outbound_page_model.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace harlune::ui::testing {

// The fake engine model with what the outbound page needs besides: placed calls are recorded as
// "placeCall=<id>" (and fail with `placeFailure` when set), and the model can be made ready to chat, its
// answer scripted and held until the test releases it.
class OutboundFakeModel : public FakeAppModel {
    Q_OBJECT
public:
    using FakeAppModel::FakeAppModel;

    bool ready = false;
    // The pieces are sent one by one in this order, so a test can split an answer wherever it
    // likes.
    QStringList answer{};
    // The failure is reported after the pieces, and done still follows it.
    bool answerFails = false;
    // Read once when a chat starts, so it has to be set before the page asks.
    bool holdAnswer = false;
    platform::Wakeup release;
    // Filled before the hold: while an answer is held, chats has one entry more than chatsDone,
    // which shows that the request went out but has not finished.
    QList<QList<ChatMessage>> chats{};
    int chatsDone = 0;
    std::optional<QString> placeFailure{};

    bool aiReady() const override { return ready; }
    // The messages are taken by value because they must live in the coroutine across the wait.
    QCoro::Task<void> chat(QList<ChatMessage> messages, ChatStream stream) override {
        chats.append(messages);
        if (holdAnswer)
            co_await release.wait();
        for (const QString& piece : std::as_const(answer))
            if (stream.piece)
                stream.piece(piece);
        if (answerFails && stream.failed)
            stream.failed(QStringLiteral("The model is not reachable."));
        if (stream.done)
            stream.done();
        ++chatsDone;
    }
    QCoro::Task<void> placeCall(qint64 taskId) override {
        // Recorded before the throw, so a refused call shows up in calls as well.
        calls << QStringLiteral("placeCall=%1").arg(taskId);
        if (placeFailure)
            throw platform::UserError(*placeFailure);
        // Makes this function a coroutine, so the exception reaches the caller when the task is
        // awaited, not at the call itself.
        co_return;
    }
};

// The page's model over the fake engine model and a real database in a fresh data folder.
class OutboundTest : public harlune::testing::DataFolderTest {
protected:
    // The base class comes first because Db::open() needs its data folder. After that each object
    // is built on the one before, and TearDown releases them in reverse.
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        data = std::make_unique<LocalData>(*db);
        model.dataService = data.get();
        page = std::make_unique<OutboundPageModel>();
        page->setModel(&model);
    }
    void TearDown() override {
        page.reset();
        data.reset();
        db.reset();
        DataFolderTest::TearDown();
    }

    template <typename T>
    T run(QCoro::Task<T> task) {
        return platform::testing::runTask(std::move(task), std::chrono::seconds(10));
    }

    qint64 addLine(const QString& provider) {
        return db->insert(QStringLiteral("lines"), DbRow{{QStringLiteral("provider"), provider},
                                                         {QStringLiteral("label"), QStringLiteral("Office")},
                                                         {QStringLiteral("number"), QStringLiteral("+4420")},
                                                         {QStringLiteral("config"), QStringLiteral("{}")},
                                                         {QStringLiteral("status"), QString()}});
    }
    // The name is a QVariant so that a test can store null. Each row gets the same created_at, so
    // that column cannot tell tasks apart.
    qint64 addTask(const QString& status, const QVariant& name = QStringLiteral("Sam"),
                   const QString& number = QStringLiteral("020 7946 1111"),
                   const QString& goal = QStringLiteral("Confirm the booking"), const QVariant& result = {}) {
        return db->insert(QStringLiteral("call_tasks"), DbRow{{QStringLiteral("to_name"), name},
                                                              {QStringLiteral("number"), number},
                                                              {QStringLiteral("goal"), goal},
                                                              {QStringLiteral("status"), status},
                                                              {QStringLiteral("result"), result},
                                                              {QStringLiteral("created_at"), 1}});
    }
    QList<DbRow> tasks() { return db->query(QStringLiteral("call_tasks")); }
    // An unknown id gives an empty row.
    DbRow task(qint64 id) {
        return db->query(QStringLiteral("call_tasks"), DbQuery{QStringLiteral("id = ?"), {id}}).value(0);
    }
    // Leaves the ask, mustFind and mayShare fields as they were.
    void fill(const QString& who, const QString& number, const QString& goal) {
        page->who()->setText(who);
        page->number()->setText(number);
        page->goal()->setText(goal);
    }
    // Returns the fields in a fixed order, so the whole form can be compared in one check.
    QStringList formTexts() const {
        return {page->ask()->text(),  page->who()->text(),      page->number()->text(),
                page->goal()->text(), page->mustFind()->text(), page->mayShare()->text()};
    }

    std::unique_ptr<Db> db;
    std::unique_ptr<LocalData> data;
    OutboundFakeModel model;
    std::unique_ptr<OutboundPageModel> page;
};

} // namespace harlune::ui::testing
