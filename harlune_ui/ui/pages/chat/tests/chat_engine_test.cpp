/*
 * Drives a chat page through a whole conversation on a real engine, with a scripted peer on this
 * machine playing the model. The fixture points the database at a temporary folder, stores the
 * peer's address there, opens the engine and then makes the page, so the test has to script the
 * peer and call openEngine() before it uses the page. The single test then asks a question that
 * needs tools, compares the page's streamed rows with the stored ones, reopens the chat in a
 * second page, and ends with a peer that refuses.
 */
#include "harlune_ui/ui/pages/chat/chat_page_model.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/silent_voice_engine.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using harlune::testing::ModelAnswer;
using harlune::testing::ModelPeer;
using platform::testing::runTask;
using testing::EngineTestModel;
using testing::EngineTestModelOptions;
using testing::kEngineUp;

// The chat page over a real engine whose AI is the loopback OpenAI-compatible peer.
class ChatOnEngine : public ::testing::Test {
protected:
    // The open chats are forgotten through the class, not through a page, so what an earlier test
    // left open cannot leak into this one.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ChatPageModel::forgetOpenChats();
    }
    // The page goes first because it was given a bare pointer to the model. The model is then
    // closed while it still exists, since its close task has to run to the end. The null check
    // covers a test that stopped before openEngine() made a model.
    void TearDown() override {
        page.reset();
        if (model)
            runTask(model->close(), kEngineUp);
        model.reset();
        // The engine's connections to the peer hand their last events over while the peer still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // The support folder is a static setting shared by the whole process, so it is put back
        // before the temporary folder disappears with the fixture.
        Db::supportDir = previousSupportDir;
    }

    // The support folder is redirected before the database is opened, and the peer's address is
    // stored before the engine model is made, so the engine finds it when it opens.
    void openEngine() {
        const QString data = folder.filePath(QStringLiteral("data"));
        previousSupportDir = Db::supportDir;
        // The path is captured by value because the function is called long after this local
        // variable is gone.
        Db::supportDir = [data] { return data; };
        {
            // The inner scope closes this database handle before the engine model is created on
            // the same data.
            const std::unique_ptr<Db> db = Db::open();
            harlune::testing::useModelAt(*db, peer.url());
        }
        model = std::make_unique<EngineTestModel>(testing::silentVoiceEngineOptions(folder));
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
        page = makePage();
    }

    std::unique_ptr<ChatPageModel> makePage() {
        auto made = std::make_unique<ChatPageModel>();
        made->setModel(model.get());
        return made;
    }

    // Waits for busy first and idle second: waiting for idle alone could succeed at once, before
    // the turn has begun. A failed ASSERT leaves only this helper, so the calling test still runs
    // on.
    void askAndWait(const QString& text) {
        page->input()->setText(text);
        page->sendNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->busy(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 60000));
    }

    // Reads the rows from the database, not from the page's list, and orders them by id so that
    // positions in the result can be compared directly.
    QList<std::pair<QString, QString>> stored(qint64 chat) {
        QList<std::pair<QString, QString>> list;
        const QList<Json> rows =
            runTask(model->db().all(QStringLiteral("chat_messages"), QStringLiteral("chat_id = ?"),
                                    QList<Json>{Json(chat)}, QStringLiteral("id")),
                    kEngineUp);
        for (const Json& row : rows)
            list << std::make_pair(platform::stringOf(row["role"]), platform::stringOf(row["content"]));
        return list;
    }

    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    ModelPeer peer;
    std::unique_ptr<EngineTestModel> model;
    std::unique_ptr<ChatPageModel> page;
};

TEST_F(ChatOnEngine, StreamsTheAnswerShowsToolWorkReopensTheStoredChatAndStoresAFailure) {
    peer.reply([](const Json& body) {
        // Once the tools answered (the engine may add a nudge after them), the model writes.
        if (ModelPeer::countOf(body, "tool") > 0)
            return ModelAnswer::says({QStringLiteral("Two times three "), QStringLiteral("is **6**.")});
        // The first request holds no tool messages, so it is answered with two calls at once: one
        // that changes the plan and one that computes 2*3.
        return ModelAnswer::callsTool(
                   QStringLiteral("update_plan"),
                   Json{{"steps", Json::array({Json{{"step", "Work it out"}, {"status", "doing"}}})}})
            .andCalls(QStringLiteral("calculate"), Json{{"expression", "2*3"}});
    });
    openEngine();
    ASSERT_TRUE(model->aiReady());
    QStringList streamed;
    // The page is the context object, so the connection ends when that page is replaced further
    // down.
    QObject::connect(page->messages(), &QAbstractItemModel::dataChanged, page.get(),
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         EXPECT_EQ(from.row(), to.row()) << "a streamed piece changed more than one row";
                         streamed << from.data(ChatMessages::ContentRole).toString();
                     });
    askAndWait(QStringLiteral("What is two times three?"));

    ASSERT_TRUE(page->chatId().has_value());
    const qint64 chat = *page->chatId();
    const auto rows = stored(chat);
    QStringList seen;
    for (const auto& [role, content] : rows)
        seen << role + QStringLiteral(": ") + content.left(200);
    // Two tools were called but only one tool row is stored: the calculation. The plan update
    // shows up in page->plan() instead.
    ASSERT_EQ(rows.size(), 3) << seen.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(rows.at(0), std::make_pair(QStringLiteral("user"), QStringLiteral("What is two times three?")));
    EXPECT_EQ(rows.at(1).first, QStringLiteral("tool"));
    const Json note = platform::parseJson(rows.at(1).second).value_or(Json());
    EXPECT_EQ(note["args"], (Json{{"expression", "2*3"}}));
    EXPECT_EQ(note["ok"], true);
    EXPECT_TRUE(platform::stringOf(note["result"]).contains(QStringLiteral("6")));
    EXPECT_EQ(rows.at(2),
              std::make_pair(QStringLiteral("assistant"), QStringLiteral("Two times three is **6**.")));
    // Each change carries the row's text so far, so the two pieces sent by the peer must at some
    // point appear joined.
    EXPECT_TRUE(streamed.contains(QStringLiteral("Two times three is **6**.")));
    ASSERT_EQ(page->plan().size(), 1);
    EXPECT_EQ(page->plan().first().toMap().value(QStringLiteral("step")).toString(),
              QStringLiteral("Work it out"));
    EXPECT_TRUE(model->toasts().isEmpty()) << model->toasts().join(u'|').toStdString();

    // The chat shows in the history and comes back when the page is made again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->chats().size() == 1; }, 5000));
    // The second page is built before the assignment destroys the first one. It starts without
    // rows of its own, so the three that arrive come from the stored chat.
    page = makePage();
    page->startPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->messages()->count() == 3; }, 10000));
    EXPECT_EQ(page->chatId(), chat);
    EXPECT_EQ(page->messages()->at(2).content(), QStringLiteral("Two times three is **6**."));

    // A model that refuses leaves a stored "Couldn’t reply" in a new chat, and the page idle.
    peer.setRefusing(true);
    runTask(page->newChat(), kEngineUp);
    askAndWait(QStringLiteral("Hello"));
    ASSERT_NE(page->chatId(), chat);
    const auto refused = stored(*page->chatId());
    // A refused turn still stores two rows, the question and the failure text in place of an
    // answer.
    ASSERT_EQ(refused.size(), 2);
    EXPECT_TRUE(refused.at(1).second.startsWith(QStringLiteral("Couldn’t reply: ")))
        << refused.at(1).second.toStdString();
}

} // namespace
} // namespace harlune::ui
