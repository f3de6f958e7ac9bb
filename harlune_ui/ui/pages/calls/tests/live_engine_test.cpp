/*
 * Drives the Calls page against a real engine: HTTP requests made in the voice agent's role go in
 * on the local API, and the checks read what the Qt Quick items then show. The engine is opened
 * first, the page is loaded on its model, and the panel is awaited before it gets its clock. From
 * then on a step posts through agent() and polls with showsSoon() until the change has reached the
 * view. The one test carries a single call from its first state to its stored record, so a step
 * depends on the state left by those before it.
 */
#include "harlune_ui/ui/pages/calls/live_calls_panel_model.h"

#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::EngineTestModel;
using testing::kEngineUp;
using testing::ViewHarness;

// The plus sign matters: in a query string a bare plus may be read as a space, so the test
// percent-encodes this id there, while the JSON bodies carry it as it is.
const QString kLiveRoom = QStringLiteral("pstn-in-_+447700900123_abc");

// The Calls page over a real engine; the test plays the voice agent on the local API.
class LiveOnEngine : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<EngineTestModel>();
        // The engine has to be open before the page is loaded, because the page is bound to this
        // model as "app" from its first frame.
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
        root =
            view.load(QStringLiteral("CallsPage { width: parent.width; height: 1000; model: app }"),
                      {900, 1000}, {}, {{QStringLiteral("app"), QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        // The page places the panel through a loader once it is shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (panel = root->findChild<LiveCallsPanelModel*>()); }, 5000));
        // The panel asks this function for the time. While now is empty it runs on real UTC time;
        // setting now moves the panel's clock without touching the engine's.
        panel->setClock([this] { return now ? *now : QDateTime::currentDateTimeUtc(); });
    }
    void TearDown() override {
        // The window closes before the engine under it does. GoogleTest runs TearDown even after a
        // failed SetUp, which is why model is checked before it is closed.
        view.window()->close();
        if (model)
            runTask(model->close(), kEngineUp);
    }

    // One request of the voice agent, with the engine's token.
    void agent(const QString& pathAndQuery, const Json& body = Json()) {
        // A null body gives a GET, any other body a POST with that JSON. A failed ASSERT here
        // leaves this helper and not the calling test, which then goes on to its own next check.
        EngineHost* host = model->engine().hostServer();
        ASSERT_TRUE(host && host->port());
        platform::http::ClientRequest request;
        request.method = body.is_null() ? "GET" : "POST";
        // The port is put in first and the path last. An encoded plus in the path reads %2B, and a
        // later arg() call would take its %2 for a place marker.
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(host->port()).arg(pathAndQuery));
        if (!body.is_null())
            request.body = QByteArray::fromStdString(body.dump());
        request.setHeader("Authorization", "Bearer " + host->engineToken().toUtf8());
        request.setHeader("Content-Type", "application/json");
        const platform::http::ClientResponse answer = runTask(client.send(request), std::chrono::seconds(20));
        // On any status but 200 the failure message carries the body of the answer.
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    }
    // A missing item and a hidden one both give an empty string, so comparing with a non-empty
    // text also checks that the item is visible.
    QString text(const QString& name) const {
        QQuickItem* item = testing::findItem(view.window()->contentItem(), name);
        return item && item->isVisible() ? item->property("text").toString() : QString();
    }
    QString pill(int index) const {
        QQuickItem* item =
            testing::findItem(view.window()->contentItem(), QStringLiteral("live-pill-%1").arg(index));
        return item && item->isVisible() ? item->property("label").toString() : QString();
    }
    // Gathers speaker labels and spoken words in one list, in the order of the item tree. That is
    // not the reading order, so the test searches the list and does not index it.
    QStringList bubbles() const {
        QStringList out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->isVisible() && (item->objectName() == QLatin1String("live-bubble-label") ||
                                      item->objectName() == QLatin1String("live-bubble-text")))
                out << item->property("text").toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(view.window()->contentItem());
        return out;
    }
    // Depth first, the item itself before its children. It ignores visibility, so the caller has
    // to check that.
    static QQuickItem* firstNamed(QQuickItem* item, const QString& prefix) {
        if (item->objectName().startsWith(prefix))
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = firstNamed(child, prefix))
                return found;
        }
        return nullptr;
    }
    // Waits for the engine's notification to reach the panel.
    bool showsSoon(const std::function<bool()>& shown) {
        // A frame is drawn before every try, so that delegates made for a model change exist when
        // shown() looks for them. qWaitFor runs the event loop between tries and gives up after
        // ten seconds.
        return QTest::qWaitFor(
            [&] {
                view.grab();
                return shown();
            },
            10'000);
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Calls")}};
    std::unique_ptr<EngineTestModel> model;
    QQuickItem* root = nullptr;
    LiveCallsPanelModel* panel = nullptr;
    std::optional<QDateTime> now;
    platform::http::HttpClient client;
};

TEST_F(LiveOnEngine, AVoiceAgentsCallShowsStepByStep) {
    const std::string room = kLiveRoom.toStdString();
    // The idle state is awaited before any request, so the headings that follow can only come from
    // the agent's calls.
    ASSERT_TRUE(
        showsSoon([&] { return text("live-calls-heading") == QStringLiteral("No calls right now"); }));
    ASSERT_TRUE(showsSoon([&] { return text("calls-heading") == QStringLiteral("0 calls"); }))
        << text("calls-heading").toStdString();
    agent(QStringLiteral("/api/call-slot?room=") + QString::fromUtf8(QUrl::toPercentEncoding(kLiveRoom)));
    // The number is sent with this first state; the later states name the room alone.
    agent(QStringLiteral("/api/call-state"),
          Json{{"room", room}, {"agent", "listening"}, {"caller", "speaking"}, {"number", "+447700900123"}});
    ASSERT_TRUE(
        showsSoon([&] { return text("live-calls-heading") == QStringLiteral("1 call on the line now"); }));
    // No wait is needed here: the heading has already shown that the new state arrived, and the
    // pills and status belong to the same update.
    EXPECT_EQ(pill(2), QStringLiteral("Callers speaking 1"));
    EXPECT_EQ(text("live-call-status"), QStringLiteral("caller is speaking"));
    EXPECT_EQ(text("live-call-waiting"), QStringLiteral("Waiting for the first words…"));
    view.savePng(QStringLiteral("live-engine-1-caller-speaking"));

    agent(QStringLiteral("/api/call-state"),
          Json{{"room", room}, {"agent", "thinking"}, {"caller", "listening"}});
    ASSERT_TRUE(showsSoon([&] { return text("live-call-status") == QStringLiteral("AI is thinking"); }));
    EXPECT_EQ(pill(1), QStringLiteral("Thinking 1"));
    EXPECT_EQ(pill(2), QStringLiteral("Callers speaking 0"));
    view.savePng(QStringLiteral("live-engine-2-thinking"));

    agent(QStringLiteral("/api/call-text"), Json{{"who", "caller"}, {"room", room}, {"text", "A table for"}});
    // Unfinished words carry a trailing cursor mark and a "hearing…" label. Both must go once the
    // line is final; contains() compares whole strings, so a leftover cursor would fail the later
    // check.
    ASSERT_TRUE(showsSoon([&] { return bubbles().contains(QStringLiteral("A table for ▍")); }));
    EXPECT_TRUE(bubbles().filter(QStringLiteral(" · hearing…")).size() == 1)
        << bubbles().join('|').toStdString();
    view.savePng(QStringLiteral("live-engine-3-partial"));

    agent(QStringLiteral("/api/call-text"),
          Json{{"who", "caller"}, {"room", room}, {"text", "A table for two"}, {"final", true}});
    ASSERT_TRUE(showsSoon([&] { return bubbles().contains(QStringLiteral("A table for two")); }));
    EXPECT_TRUE(bubbles().filter(QStringLiteral("hearing…")).isEmpty());
    view.savePng(QStringLiteral("live-engine-4-done"));

    // The two-minute rule on the test clock: the call is gone at the next notification.
    now = QDateTime::currentDateTimeUtc().addSecs(120);
    model->notifyListeners();
    // Read without waiting: notifyListeners() has to update the panel before it returns.
    EXPECT_EQ(text("live-calls-heading"), QStringLiteral("No calls right now"));
    // Back on real time the call shows again, so the rule hides a call in the panel and does not
    // remove it from the engine.
    now.reset();
    model->notifyListeners();
    EXPECT_EQ(text("live-calls-heading"), QStringLiteral("1 call on the line now"));

    // The stored transcript names the speaker "user" where the live text said "caller". Its single
    // turn is what the ended call's line count below refers to.
    const Json report{{"room", room},
                      {"transcript", Json::array({Json{{"role", "user"}, {"text", "A table for two"}}})},
                      {"answered", true},
                      {"duration_s", 12}};
    agent(QStringLiteral("/api/call-ended"), report);
    ASSERT_TRUE(
        showsSoon([&] { return text("live-calls-heading") == QStringLiteral("No calls right now"); }));
    EXPECT_EQ(text("recent-conversations"), QStringLiteral("Recent conversations"));
    EXPECT_EQ(text("recent-call-words"), QStringLiteral("A table for two"));
    EXPECT_TRUE(text("recent-call-ended").endsWith(QStringLiteral(" · 1 lines")))
        << text("recent-call-ended").toStdString();
    // The engine stored the call: the page lists it and its detail shows what was said.
    ASSERT_TRUE(showsSoon([&] { return text("calls-heading") == QStringLiteral("1 call"); }))
        << text("calls-heading").toStdString();
    view.savePng(QStringLiteral("live-engine-5-ended"));
    QQuickItem* row = nullptr;
    // row is looked up again on every try, so the click goes to the tile of the latest frame and
    // not to one replaced meanwhile.
    ASSERT_TRUE(showsSoon([&] {
        row = firstNamed(view.window()->contentItem(), QStringLiteral("call-tile-"));
        return row && row->isVisible();
    }));
    view.click(row);
    ASSERT_TRUE(showsSoon([&] {
        QQuickItem* turn = testing::findItem(view.window()->contentItem(), QStringLiteral("turn-0"));
        QQuickItem* words = turn ? testing::findItem(turn, QStringLiteral("turn-text")) : nullptr;
        return words && words->property("text").toString() == QStringLiteral("A table for two");
    }));
    view.savePng(QStringLiteral("live-engine-6-detail"));
}

} // namespace
} // namespace harlune::ui
