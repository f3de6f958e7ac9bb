/*
 * Drives the page model, and once the QML page itself, over a running engine to check what
 * drafting and calling leave behind. A draft goes from the ask field through the engine's chat to
 * the loopback peer and back into the form; a call goes from the form into a call_tasks row, which
 * the engine then marks as failed because its voice programs are absent. Each test calls
 * openEngine() itself, so it can choose whether an AI is configured, and adds its phone line only
 * afterwards, since the line is written through the opened model.
 */
#include "harlune_ui/ui/pages/calls/outbound_page_model.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/silent_voice_engine.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/calls/outbound_words.h"
#include "platform/testing/run_task.h"

#include <QColor>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using harlune::testing::ModelAnswer;
using harlune::testing::ModelPeer;
using platform::testing::runTask;
using testing::EngineTestModel;
using testing::EngineTestModelOptions;
using testing::kEngineUp;
namespace w = outbound_words;

// The two leading spaces matter: the tests compare this exact text with the message sent and with
// the goal field, so trimming it on the way would fail them.
const QString kEngineAsk =
    QStringLiteral("  Call Riverside Dental on 020 7946 0011 and move my check-up to next week");

// The page over a real engine on a fresh data folder, its AI the loopback OpenAI-compatible peer unless a
// test says otherwise; the voice stack finds none of its programs.
class OutboundOnEngine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // Relies on openEngine() having run, because that is where previousSupportDir is filled. The
    // page goes before the model it points to, and the engine is closed before the model is
    // destroyed.
    void TearDown() override {
        page.reset();
        if (model)
            runTask(model->close(), kEngineUp);
        model.reset();
        Db::supportDir = previousSupportDir;
    }

    // Without the AI settings the rest is set up in the same way, so a test with withAi false
    // differs in nothing but the missing model.
    void openEngine(bool withAi = true) {
        const QString data = folder.filePath(QStringLiteral("data"));
        previousSupportDir = Db::supportDir;
        Db::supportDir = [data] { return data; };
        if (withAi) {
            // The settings are written through a separate handle that is closed at the end of this
            // block, before the engine opens its database and reads them.
            const std::unique_ptr<Db> db = Db::open();
            harlune::testing::useModelAt(*db, peer.url());
        }
        model = std::make_unique<EngineTestModel>(testing::silentVoiceEngineOptions(folder));
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
        page = std::make_unique<OutboundPageModel>();
        page->setModel(model.get());
    }

    template <typename T>
    T run(QCoro::Task<T> task) {
        // A QCoro task can be moved but not copied, so it is handed on with std::move.
        return runTask(std::move(task), kEngineUp);
    }
    // The provider is the only part that varies, and the tests use it to decide whether the page
    // counts the line as one that can call.
    qint64 addLine(const char* provider) {
        return run(
            model->db().insert(QStringLiteral("lines"),
                               Json{{"provider", provider},
                                    {"label", "Front"},
                                    {"number", "+442079460000"},
                                    {"config", Json{{"number", "+442079460000"}, {"host", "127.0.0.1:9"}}},
                                    {"status", ""}}));
    }
    Json task(qint64 id) {
        const QList<Json> rows = run(
            model->db().all(QStringLiteral("call_tasks"), QStringLiteral("id = ?"), QList<Json>{Json(id)}));
        // An unknown id yields a default Json instead of an access past the end of the list.
        return rows.value(0);
    }
    // look() takes the kind of map that QML hands over, so a database row is converted key by key
    // before it is passed in.
    QVariantMap rowMap(const Json& row) {
        QVariantMap map;
        for (auto it = row.begin(); it != row.end(); ++it)
            map.insert(QString::fromStdString(it.key()), platform::toVariant(it.value()));
        return map;
    }

    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    ModelPeer peer;
    std::unique_ptr<EngineTestModel> model;
    std::unique_ptr<OutboundPageModel> page;
};

TEST_F(OutboundOnEngine, TheModelsAnswerFillsTheForm) {
    // The object is cut in the middle of the name and of the goal and has words on both sides. The
    // form comes out right only if the pieces are joined before the braces are looked for.
    peer.reply([](const Json&) {
        return ModelAnswer::says(
            {QStringLiteral("Here you go: {\"to\": \"Riverside "),
             QStringLiteral("Dental\", \"number\": \"\", \"goal\": \"Move the check-up to "),
             QStringLiteral("next week\"}\nAnything else?")});
    });
    openEngine();
    // Checked first because without an AI the draft would stop at the set-up toast and the later
    // failures would mislead.
    ASSERT_TRUE(model->aiReady());
    page->ask()->setText(kEngineAsk);
    run(page->_draftFromAsk());

    EXPECT_EQ(page->who()->text(), QStringLiteral("Riverside Dental"));
    // The request does contain a number, but the answer left it empty, and the answer wins:
    // nothing is copied over from the request.
    EXPECT_EQ(page->number()->text(), QString());
    EXPECT_EQ(page->goal()->text(), QStringLiteral("Move the check-up to next week"));
    EXPECT_FALSE(page->drafting());
    EXPECT_TRUE(model->toasts().isEmpty()) << model->toasts().join(u'|').toStdString();
    const std::vector<Json> chats = peer.chats();
    ASSERT_EQ(chats.size(), 1u);
    const Json messages = chats[0].value("messages", Json::array());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].value("role", ""), "system");
    EXPECT_EQ(ModelPeer::contentOf(messages[0]), w::draftPrompt);
    EXPECT_EQ(messages[1].value("role", ""), "user");
    EXPECT_EQ(ModelPeer::contentOf(messages[1]), kEngineAsk) << "the request goes as typed";
}

// Two answers arrive whole but hold no valid JSON object, and two fail on the way. The page treats
// the four alike: the request becomes the goal, the name stays empty and one toast says so.
TEST_F(OutboundOnEngine, AnAnswerWithoutTheObjectLeavesTheRequestAsTheGoal) {
    const struct {
        const char* name;
        ModelAnswer answer;
    } cases[] = {
        {"words only", ModelAnswer::says({QStringLiteral("I would call them tomorrow.")})},
        {"junk between braces", ModelAnswer::says({QStringLiteral("{to: Riverside, number: 020}")})},
        {"a refusing server", ModelAnswer::refused(503)},
        {"a dropped connection", ModelAnswer::dropped()},
    };
    openEngine();
    for (const auto& c : cases) {
        // The peer's handler keeps its own copy of the answer, apart from the loop variable.
        const ModelAnswer answer = c.answer;
        peer.reply([answer](const Json&) { return answer; });
        // The toasts pile up over the cases, since they share one engine. Slicing from this count
        // leaves those of the current case, and comparing with a one-item list also proves that
        // there was exactly one.
        const int toastsBefore = static_cast<int>(model->toasts().size());
        page->ask()->setText(kEngineAsk);
        // The page is shared as well, so the fields are emptied to keep the previous case's goal
        // from passing the check.
        page->who()->setText(QString());
        page->goal()->setText(QString());
        run(page->_draftFromAsk());
        EXPECT_EQ(page->goal()->text(), kEngineAsk) << c.name;
        EXPECT_EQ(page->who()->text(), QString()) << c.name;
        EXPECT_EQ(model->toasts().mid(toastsBefore), QStringList{w::goalOnly}) << c.name;
        EXPECT_FALSE(page->drafting()) << c.name;
    }
}

TEST_F(OutboundOnEngine, WithoutAnAiTheOwnerIsSentToSetItUp) {
    openEngine(/*withAi=*/false);
    ASSERT_FALSE(model->aiReady());
    page->ask()->setText(kEngineAsk);
    run(page->_draftFromAsk());
    EXPECT_EQ(model->toasts(), QStringList{w::setUpAi});
    // No request may leave the page, and the goal stays empty; this differs from a useless answer,
    // which does copy the request into the goal.
    EXPECT_TRUE(peer.chats().empty());
    EXPECT_EQ(page->goal()->text(), QString());
}

TEST_F(OutboundOnEngine, AStartedCallTheEngineCannotPlaceShowsRedInTheQueue) {
    openEngine();
    addLine("fxo");
    page->who()->setText(QStringLiteral("Riverside Dental"));
    page->number()->setText(QStringLiteral("020 7946 0011"));
    page->goal()->setText(QStringLiteral("Move my check-up"));
    // Counts how often the page asks about a missing line. With an fxo line stored it must not
    // ask, so the answer false is never used here.
    int asked = 0;
    page->setLineQuestion([&asked]() -> QCoro::Task<bool> {
        ++asked;
        co_return false;
    });
    run(page->_start());

    EXPECT_EQ(asked, 0);
    // The calling toast comes first even though the call then fails.
    EXPECT_EQ(model->toasts().value(0), w::calling);
    const QList<Json> rows = run(model->db().all(QStringLiteral("call_tasks")));
    ASSERT_EQ(rows.size(), 1);
    const Json stored = rows[0];
    // Read without polling: the engine has already written the failure by the time _start()
    // completes.
    EXPECT_EQ(stored.value("status", ""), "failed");
    const QString result = QString::fromStdString(stored.value("result", ""));
    EXPECT_FALSE(result.isEmpty());
    const QVariantMap look = page->look(rowMap(stored));
    EXPECT_EQ(look.value(QStringLiteral("pill")).toString(), QStringLiteral("Didn’t go through"));
    EXPECT_EQ(look.value(QStringLiteral("result")).toString(), result);
    EXPECT_EQ(look.value(QStringLiteral("resultColor")).toString(), QStringLiteral("#e5484d"));
    EXPECT_EQ(look.value(QStringLiteral("callLabel")).toString(), QStringLiteral("Try again"));
}

// A platform line does not count as one that can call, so the page asks. After the answer false
// the task is still stored, but only as queued, and no call is tried until it is started from the
// queue.
TEST_F(OutboundOnEngine, APlatformLineIsNotCountedAndTheEngineRefusesToCallFromIt) {
    openEngine();
    addLine("platform");
    page->number()->setText(QStringLiteral("020 7946 0011"));
    page->goal()->setText(QStringLiteral("Move my check-up"));
    int asked = 0;
    page->setLineQuestion([&asked]() -> QCoro::Task<bool> {
        ++asked;
        co_return false;
    });
    run(page->_start());
    EXPECT_EQ(asked, 1) << "the owner is asked to connect a line that can call";
    const QList<Json> rows = run(model->db().all(QStringLiteral("call_tasks")));
    ASSERT_EQ(rows.size(), 1);
    const qint64 id = rows[0].value("id", qint64(0));
    EXPECT_EQ(rows[0].value("status", ""), "queued") << "nothing was placed";

    // "Call now" in the queue hands it to the engine, which fails it with its reason.
    page->callTask(id);
    // callTask() gives back nothing to wait on, so the row is polled for up to 20 seconds while
    // qWaitFor keeps the event loop running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return task(id).value("status", "") == "failed"; }, 20000));
    EXPECT_EQ(
        QString::fromStdString(task(id).value("result", "")),
        QStringLiteral("Add a phone line first (Phone line): a Twilio number, your own number through your "
                       "provider, or a landline."));
}

TEST_F(OutboundOnEngine, ThePageShowsTheEnginesRefusalInRed) {
    openEngine();
    addLine("sip");
    testing::ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Calls")}};
    QQuickItem* root =
        view.load(QStringLiteral("OutboundPage { width: parent.width; model: app }"), {1100, 1300}, {},
                  {{QStringLiteral("app"), QVariant::fromValue<QObject*>(model.get())}});
    ASSERT_TRUE(root) << view.errors().toStdString();
    // The QML page creates its own page model. The form must be filled through that one, as the
    // fixture's page is a separate object on the same engine model.
    OutboundPageModel* shown = root->findChild<OutboundPageModel*>();
    ASSERT_TRUE(shown);
    shown->who()->setText(QStringLiteral("Riverside Dental"));
    shown->number()->setText(QStringLiteral("020 7946 0011"));
    shown->goal()->setText(QStringLiteral("Move my check-up"));
    view.grab();
    // Clicks the button instead of calling _start(), so its wiring in QML is covered too.
    testing::clickItem(view.window(), testing::findItem(root, QStringLiteral("start-call")));

    // The engine's own status change reaches the queue through its notification.
    const auto result = [&]() -> QQuickItem* {
        // Looked up afresh on each call, because the queue may rebuild its items when the row
        // changes and an earlier pointer could then be stale. The 1 in the name is the id of the
        // first task.
        QQuickItem* item = testing::findItem(root, QStringLiteral("task-result-1"));
        return item && item->isVisible() ? item : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return result() != nullptr; }, 20000));
    EXPECT_EQ(result()->property("color").value<QColor>(), QColor(0xE5, 0x48, 0x4D));
    // The text on screen must equal the stored reason.
    EXPECT_EQ(result()->property("text").toString(), QString::fromStdString(task(1).value("result", "")));
    EXPECT_EQ(testing::findItem(root, QStringLiteral("task-pill-1"))->property("label").toString(),
              QStringLiteral("Didn’t go through"));
    EXPECT_EQ(testing::findItem(root, QStringLiteral("task-call-1"))->property("label").toString(),
              QStringLiteral("Try again"));
    view.savePng(QStringLiteral("outbound-engine-failed"));
}

} // namespace
} // namespace harlune::ui
