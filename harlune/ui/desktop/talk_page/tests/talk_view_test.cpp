#include "harlune/ui/desktop/talk_page/talk_page_model.h"

#include "harlune/ui/desktop/talk_page/tests/talk_fixture.h"
#include "harlune_ui/state/page_id.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/http_peer.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;
using testing::ModelAnswer;
using testing::ModelPeer;

using harlune::ui::testing::kThreeLooks;

// The tool that needs the person's approval, and arguments a model might send to fool the dialog.
const Json kEntryTool = Json::array({Json{
    {"name", "add_entry"},
    {"description", "Adds an entry to the diary."},
    {"inputSchema", Json{{"type", "object"}, {"properties", Json{{"text", Json{{"type", "string"}}}}}}}}});
const QString kHostile =
    QStringLiteral("<b>Bold</b> <img src=x onerror=alert(1)> <a href=\"http://evil\">link</a> "
                   "\u202Eevil & \"quoted\"");

class TalkViewTest : public testing::TalkFixture {
protected:
    void SetUp() override {
        TalkFixture::SetUp();
        held.otherwise([this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            if (request.path().endsWith(QLatin1String("/models")))
                co_return platform::http::Response::json(
                    Json{{"data", Json::array({Json{{"id", "stub-model"}}})}});
            const platform::testing::HttpPeer::Script wait = held.hold();
            auto waiting = wait(std::move(request));
            platform::http::Response response = co_await std::move(waiting);
            co_return response;
        });
    }
    void TearDown() override {
        // The page goes before the engine, as the window closes before the application ends: what the
        // page set off is cancelled and the engine's shutdown lets it finish ending.
        delete view.root();
        TalkFixture::TearDown();
    }

    QQuickItem* showPage(Look look = {}) {
        QQuickItem* root =
            show(view, QStringLiteral("TalkPage { model: appState; width: parent.width; height: 1000 }"),
                 {1000, 1040}, look);
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // Names repeat in the turns (each has a spinner, a note, a task panel): the visible one of that name.
    QQuickItem* visibleNamed(const QString& name, QQuickItem* from = nullptr) {
        QQuickItem* item = from ? from : view.window()->contentItem();
        if (!item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = visibleNamed(name, child))
                return found;
        return nullptr;
    }
    bool waitVisible(const char* name) {
        return QTest::qWaitFor([&] { return visibleNamed(QString::fromLatin1(name)) != nullptr; }, 5000);
    }
    TalkPageModel* talk() { return view.find(QStringLiteral("talk-page"))->findChild<TalkPageModel*>(); }
    QString textOf(const char* name, const char* property = "text") {
        QQuickItem* item = visibleNamed(QString::fromLatin1(name));
        return item ? item->property(property).toString() : QString();
    }
    bool visible(const char* name) { return visibleNamed(QString::fromLatin1(name)) != nullptr; }
    // Shows the page and sends a message through the field and "Send".
    void typeAndSend(const QString& text) {
        // A click first, as a person gives the field the keyboard.
        ASSERT_TRUE(press(view, QStringLiteral("talk-message")));
        view.type(QStringLiteral("talk-message"), text);
        ASSERT_EQ(talk()->message(), text);
        ASSERT_TRUE(press(view, QStringLiteral("talk-send")));
    }
    const TalkTurn& shownLast() { return talk()->turnList().at(talk()->turnList().count() - 1); }
    bool turnOver() {
        return QTest::qWaitFor([&] { return talk() && !talk()->busy(); }, 30'000);
    }
    // The function name the model sees for a tool.

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.TalkPage")}};
    platform::testing::HttpPeer held;
};

TEST_F(TalkViewTest, ThePageShowsItsTextsAndTheSetUpPanelUntilTheAiIsReady) {
    startTalk(false);
    ASSERT_TRUE(showPage());
    EXPECT_EQ(textOf("talk-title"), QStringLiteral("Talk to Duz"));
    for (const auto& [segment, label] :
         {std::pair{"segment-owner", "Me (full access)"}, std::pair{"segment-caller", "Test as a caller"}}) {
        QQuickItem* item = shown(view, QString::fromLatin1(segment));
        ASSERT_TRUE(item) << segment;
        EXPECT_EQ(harlune::ui::testing::spokenNameOf(item), QString::fromUtf8(label));
    }
    EXPECT_FALSE(visible("talk-live")) << "no live choice without the voice engine";
    EXPECT_TRUE(visible("talk-mic-panel"));
    EXPECT_TRUE(visible("talk-ai-setup"));
    EXPECT_EQ(textOf("talk-status"), QStringLiteral("Tap to talk"));
    EXPECT_EQ(harlune::ui::testing::spokenNameOf(shown(view, QStringLiteral("talk-mic"))),
              QStringLiteral("Start talking"));
    EXPECT_EQ(harlune::ui::testing::unnamedIconButtons(view.root()), QStringList());
    EXPECT_FALSE(visible("talk-save"));
    EXPECT_TRUE(visible("talk-start-over"));
    ASSERT_TRUE(press(view, QStringLiteral("talk-set-up-ai")));
    EXPECT_EQ(state->page(), harlune::ui::PageId::settings);
}

TEST_F(TalkViewTest, ToolQuestionsAreAnsweredInTheDialogAndShowTheArgumentsAsPlainText) {
    startTalk();
    testing::TalkFixture::addServer(QStringLiteral("Diary"), kEntryTool, QStringLiteral("me"));
    model.reply([](const Json& body) {
        if (ModelPeer::lastMessageIsTool(body))
            return ModelAnswer::says({QStringLiteral("All done.")});
        return ModelAnswer::callsTool(
            QString::fromStdString(ModelPeer::functionFor(body, QStringLiteral("add_entry"))),
            Json{{"text", kHostile.toStdString()}});
    });
    struct Case {
        const char* name;
        // "allow", "deny" or "escape".
        const char* answer;
        QString used;
    };
    const Case cases[] = {
        {"allowed", "allow", QStringLiteral(" \u00B7 used Diary \u203A add_entry")},
        {"declined", "deny", QStringLiteral(" \u00B7 used declined Diary \u203A add_entry")},
        {"closed", "escape", QStringLiteral(" \u00B7 used declined Diary \u203A add_entry")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showPage());
        talk()->setSpeakReplies(false);
        typeAndSend(QStringLiteral("Note that I called"));
        // The dialog is a popup in the window's overlay: its buttons show there.
        ASSERT_TRUE(waitShown(view, QStringLiteral("tool-approval-allow")));
        QQuickItem* text = shown(view, QStringLiteral("tool-approval-text"));
        ASSERT_TRUE(text);
        EXPECT_EQ(textOf("tool-approval-title"), QStringLiteral("Allow Diary \u203A add_entry?"));
        EXPECT_EQ(text->property("text").toString(),
                  QStringLiteral("Adds an entry to the diary.\n\n") +
                      QString::fromStdString(Json{{"text", kHostile.toStdString()}}.dump()));
        EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText));
        EXPECT_EQ(shown(view, QStringLiteral("tool-approval-title"))->property("textFormat").toInt(),
                  int(Qt::PlainText));
        if (std::string(c.answer) == "allow")
            ASSERT_TRUE(press(view, QStringLiteral("tool-approval-allow")));
        else if (std::string(c.answer) == "deny")
            ASSERT_TRUE(press(view, QStringLiteral("tool-approval-deny")));
        else
            harlune::ui::testing::pressKey(view.window(), Qt::Key_Escape);
        ASSERT_TRUE(turnOver());
        EXPECT_FALSE(visible("tool-approval-allow"));
        EXPECT_EQ(shownLast().text, QStringLiteral("All done.")) << shownLast().text.toStdString();
        ASSERT_TRUE(shownLast().note.has_value());
        EXPECT_TRUE(shownLast().note->endsWith(c.used)) << shownLast().note->toStdString();
    }
}

TEST_F(TalkViewTest, ACallTaskShowsItsPanelAndReviewOpensTheOutboundCalls) {
    startTalk();
    model.reply([](const Json&) {
        return ModelAnswer::says(
            {QStringLiteral("I\u2019ll call them.\nCALL_TASK {\"to\": \"Riverside Dental\", "
                            "\"number\": \"\", \"goal\": \"Move the check-up\"}")});
    });
    for (const auto& [name, look] : kThreeLooks) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(showPage(look));
        talk()->setSpeakReplies(false);
        typeAndSend(QStringLiteral("Call Riverside Dental and move my check-up"));
        ASSERT_TRUE(turnOver());
        ASSERT_TRUE(waitVisible("talk-turn-task"))
            << talk()->turnList().count() << " " << shownLast().text.toStdString() << " chats "
            << model.chats().size();
        EXPECT_EQ(textOf("talk-turn-task-line"), QStringLiteral("Call Riverside Dental: Move the check-up"));
        view.savePng(QStringLiteral("talk-page-call-task-") + QString::fromLatin1(name));
    }
    QQuickItem* review = visibleNamed(QStringLiteral("talk-review-call"));
    ASSERT_TRUE(review);
    view.grab();
    harlune::ui::testing::clickItem(view.window(), review);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->page() == harlune::ui::PageId::outbound; }, 5000));
    EXPECT_EQ(engine().db().query(QStringLiteral("call_tasks")).size(), 1);
}

TEST_F(TalkViewTest, ATestCallerSavesTheConversationOnceItHasAnExchange) {
    startTalk();
    addAgent(QStringLiteral("Mira"));
    model.reply([](const Json&) { return ModelAnswer::says({QStringLiteral("We open at nine.")}); });
    ASSERT_TRUE(showPage());
    talk()->setSpeakReplies(false);
    ASSERT_TRUE(press(view, QStringLiteral("segment-caller")));
    EXPECT_EQ(talk()->mode(), QStringLiteral("caller"));
    EXPECT_FALSE(visible("talk-save"));
    typeAndSend(QStringLiteral("When do you open?"));
    ASSERT_TRUE(turnOver());
    ASSERT_TRUE(waitShown(view, QStringLiteral("talk-save")));
    EXPECT_EQ(textOf("talk-save", "label"), QStringLiteral("Save to Calls"));
    ASSERT_TRUE(press(view, QStringLiteral("talk-save")));
    EXPECT_TRUE(toasted(QStringLiteral("Saved to Calls.")));
    EXPECT_EQ(textOf("talk-save", "label"), QStringLiteral("Saved"));
    EXPECT_FALSE(shown(view, QStringLiteral("talk-save"))->isEnabled());
    ASSERT_TRUE(press(view, QStringLiteral("talk-start-over")));
    EXPECT_FALSE(visible("talk-save"));
}

TEST_F(TalkViewTest, IdleAndAnsweringPagesInEveryLook) {
    startTalk(false);
    OpenAiServer server;
    server.baseUrl = held.url() + QStringLiteral("/v1");
    server.model = QStringLiteral("stub-model");
    auto connecting = harlune::ui::testing::startVoid(engine().ai().connectOpenAiServer(server));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connecting.done() && engine().ai().aiReady(); }, 20'000));
    const QByteArray answer =
        QByteArray(R"(data: {"choices":[{"index":0,"delta":{"content":"Sure."},"finish_reason":"stop"}]})") +
        "\n\ndata: [DONE]\n\n";
    for (const auto& [name, look] : kThreeLooks) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(showPage(look));
        talk()->setSpeakReplies(false);
        view.savePng(QStringLiteral("talk-page-idle-") + QString::fromLatin1(name));
        const std::size_t before = held.seen().size();
        typeAndSend(QStringLiteral("Are you there?"));
        ASSERT_TRUE(waitVisible("talk-turn-spinner"));
        EXPECT_FALSE(shown(view, QStringLiteral("talk-send"))->isEnabled());
        EXPECT_FALSE(shown(view, QStringLiteral("talk-mic"))->isEnabled());
        EXPECT_EQ(textOf("talk-status"), QStringLiteral("Thinking\u2026"));
        EXPECT_EQ(textOf("talk-message"), QString()) << "the field empties as the message goes";
        view.savePng(QStringLiteral("talk-page-answering-") + QString::fromLatin1(name));
        ASSERT_TRUE(held.waitForRequests(before + 1));
        held.release(platform::http::Response(200, answer, "text/event-stream"));
        ASSERT_TRUE(turnOver()) << [&] {
            std::string seen;
            for (const auto& one : held.seen())
                seen += one.target.toStdString() + " " + one.body.left(300).toStdString() + "\n";
            return seen;
        }();
        EXPECT_FALSE(visible("talk-turn-spinner"));
    }
}

TEST_F(TalkViewTest, WithTheVoiceEngineTheLiveConversationTakesThePlaceOfTapToTalk) {
    startTalk();
    auto host = harlune::ui::testing::startVoid(engine().startHost());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.done() && engine().voiceEngine(); }, 20'000));
    addAgent(QStringLiteral("Mira"));
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(waitShown(view, QStringLiteral("talk-live")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("live-talk")));
    QQuickItem* live = shown(view, QStringLiteral("live-talk"));
    EXPECT_EQ(live->property("mode").toString(), QStringLiteral("owner"));
    EXPECT_EQ(live->property("name").toString(), QStringLiteral("Mira"));
    EXPECT_EQ(live->property("model").value<QObject*>(), state.get());
    EXPECT_FALSE(visible("talk-mic-panel"));
    EXPECT_FALSE(visible("talk-conversation"));

    ASSERT_TRUE(press(view, QStringLiteral("segment-caller")));
    EXPECT_EQ(live->property("mode").toString(), QStringLiteral("caller"));
    ASSERT_TRUE(press(view, QStringLiteral("segment-false")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("talk-mic-panel")));
    EXPECT_TRUE(visible("talk-conversation"));
    EXPECT_FALSE(visible("live-talk"));
}

} // namespace
} // namespace harlune::desk
