/*
 * Runs the whole companion shell in a view harness, paired with a main computer whose AI model is
 * scripted. Tests press the navigation and the buttons by item name, then wait for the text that
 * comes back from the main computer, so a passing check has gone through view, link and host.
 * Approval dialogs lie over the shell, because a tool that runs on the main computer can be
 * allowed or declined from here. Helpers return a marker text for items not on show, which lets
 * waits poll without null checks. The last test saves a picture of the five pages in three looks.
 */
#include "harlune/ui/desktop/companion/tests/remote_fixture.h"
#include "harlune_ui/testing/hearing_engine.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::desk {
namespace {

using namespace std::chrono_literals;
using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;
using testing::ModelAnswer;
using testing::ModelPeer;

// Dark first, then right-to-left. The name ends the picture's file name.
constexpr std::pair<const char*, Look> kShellLooks[] = {
    {"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};
// Each name makes two item names: "remote-nav-chat" is the button and "remote-chat" the page it
// opens.
const char* const kShellPages[] = {"home", "chat", "talk", "calls", "settings"};

// A tool the main computer asks the owner about before it runs.
const Json kDiaryTool = Json::array({Json{
    {"name", "add_entry"},
    {"description", "Adds an entry to the diary."},
    {"inputSchema", Json{{"type", "object"}, {"properties", Json{{"text", Json{{"type", "string"}}}}}}}}});

// The shell over the paired companion, with the approval dialogs above it as the window places them.
class CompanionShellViewTest : public testing::RemoteFixture {
protected:
    // The view shows the fixture's state, so it goes before the fixture takes that down.
    void TearDown() override {
        view.reset();
        RemoteFixture::TearDown();
    }

    QQuickItem* showShell(Look look = {}) {
        // Destroys the old view before the new one is built. With the assignment below alone, both
        // would exist for a moment over the same state.
        view.reset();
        view = std::make_unique<ViewHarness>(QStringList{QStringLiteral("Harlune.Ui"),
                                                         QStringLiteral("Harlune.Desk.State"),
                                                         QStringLiteral("Harlune.Desk.Companion")});
        // The harness pads the page by 16 on each side.
        QQuickItem* root =
            show(*view,
                 QStringLiteral("Item { width: parent.width; height: 748;"
                                " CompanionShell { anchors.fill: parent; model: appState }"
                                " ApprovalDialogs { anchors.fill: parent; model: appState } }"),
                 {480, 780}, look);
        // A function with a result can't use ASSERT, so this records the view's errors and the
        // callers stop on null.
        EXPECT_TRUE(root) << view->errors().toStdString();
        return root;
    }
    // The marker differs from any text the tests expect, so a hidden item fails a comparison and
    // says why in the message.
    QString text(const char* name) {
        QQuickItem* item = shown(*view, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<not shown>");
    }
    // Looks below a named parent, for names that occur several times, such as "value" in each of
    // the settings rows.
    QString textIn(const char* parent, const char* name) {
        QQuickItem* outer = shown(*view, QString::fromLatin1(parent));
        QQuickItem* item = outer ? harlune::ui::testing::findItem(outer, QString::fromLatin1(name)) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<not shown>");
    }
    bool visible(const char* name) { return shown(*view, QString::fromLatin1(name)); }
    // Looks the item up again on each pass, so it also works for one that has yet to be created.
    bool waitText(const char* name, const QString& wanted) {
        return QTest::qWaitFor([&] { return text(name) == wanted; }, 20'000);
    }
    // False when the button can't be pressed or when the page does not come up.
    bool openTab(const char* page) {
        if (!press(*view, QStringLiteral("remote-nav-") + QString::fromLatin1(page)))
            return false;
        return waitShown(*view, QStringLiteral("remote-") + QString::fromLatin1(page));
    }
    // Returns nothing because ASSERT needs that. The text goes in as key input, the way a person
    // would enter it.
    void typeAndSend(const QString& message) {
        view->type(QStringLiteral("remote-chat-input"), message);
        ASSERT_TRUE(press(*view, QStringLiteral("remote-chat-send")));
    }
    // The switch's thumb has ended its slide to where the value puts it.
    bool switchAtRest(const char* row) {
        QQuickItem* outer = shown(*view, QString::fromLatin1(row));
        QQuickItem* toggle =
            outer ? harlune::ui::testing::findItem(outer, QStringLiteral("switch")) : nullptr;
        QQuickItem* track = toggle ? toggle->property("indicator").value<QQuickItem*>() : nullptr;
        // Not there yet counts as not at rest, so a caller that polls just tries again.
        if (!track || track->childItems().isEmpty())
            return false;
        QQuickItem* thumb = track->childItems().first();
        // The thumb is centred in the track's height, and the same gap is kept at its ends. A
        // track of 40 by 20 with a thumb 16 wide and high has a gap of 2, so the thumb rests at 2
        // on the left or at 40 - 16 - 2 = 22 on the right.
        const qreal edge = (track->height() - thumb->height()) / 2;
        // On is at the right, and mirroring swaps the sides: a switch that is both on and mirrored
        // rests at the left.
        const bool right = toggle->property("checked").toBool() != toggle->property("mirrored").toBool();
        const qreal rest = right ? track->width() - thumb->width() - edge : edge;
        // Half a pixel of tolerance, as the position is a computed fraction.
        return qAbs(thumb->x() - rest) < 0.5;
    }
    // Under the test's folder, and where HARLUNE_PNG_DIR points when it is set.
    void picture(const QString& name) {
        const QString saved = view->savePng(name);
        const QString extra = qEnvironmentVariable("HARLUNE_PNG_DIR");
        if (!extra.isEmpty()) {
            QDir().mkpath(extra);
            // QFile::copy does not replace a file, so the picture of an earlier run is removed
            // first.
            QFile::remove(extra + u'/' + name + QStringLiteral(".png"));
            QFile::copy(saved, extra + u'/' + name + QStringLiteral(".png"));
        }
    }
    // Writes the server straight into the main computer's database. The row carries the tool list
    // itself, and the chat test finds add_entry from it among the functions offered to the model.
    qint64 addToolServer() {
        return hostEngine().db().insert(
            QStringLiteral("mcp_servers"),
            DbRow{{QStringLiteral("name"), QStringLiteral("Diary")},
                  {QStringLiteral("kind"), QStringLiteral("http")},
                  {QStringLiteral("target"), QStringLiteral("http://127.0.0.1:9/mcp")},
                  {QStringLiteral("scope"), QStringLiteral("me")},
                  {QStringLiteral("enabled"), 1},
                  {QStringLiteral("auth_mode"), QStringLiteral("none")},
                  {QStringLiteral("tools"), platform::dumpJsonQ(kDiaryTool)}});
    }

    std::unique_ptr<ViewHarness> view;
};

TEST_F(CompanionShellViewTest, TheNavigationBarOpensEachPageAndThePillFollowsTheLink) {
    hostAi();
    nameHostAgent(QStringLiteral("Mira"));
    // Turned off before the view is shown, so that the switch has something to change later.
    platform::testing::runTask(host->setAnswering(false));
    ASSERT_TRUE(showShell());
    EXPECT_TRUE(visible("companion-shell"));
    EXPECT_EQ(textIn("companion-pill", "pill-label"), "Connected");
    // The title needs an answer from the main computer, so this wait also covers the lines read
    // after it.
    ASSERT_TRUE(waitText("remote-home-title", QStringLiteral("Mira is not answering.")));
    EXPECT_EQ(text("remote-home-host"),
              QStringLiteral("Connected to ") + *companionEngine().companionHostName());
    EXPECT_EQ(text("remote-home-ai"), QStringLiteral("Thinking with ") + hostEngine().ai().modelLabel());
    EXPECT_EQ(
        text("remote-home-keep-open"),
        QStringLiteral("Keep this app open to get rings from the computer. It rings here first, then Duz "
                       "answers if you don’t."));

    // The switch turns answering on over there, and the page reads it back.
    QQuickItem* answering = shown(*view, QStringLiteral("remote-home-answering"));
    ASSERT_TRUE(answering);
    view->click(harlune::ui::testing::findItem(answering, QStringLiteral("switch")));
    ASSERT_TRUE(waitText("remote-home-title", QStringLiteral("Mira is answering your calls.")));
    // Asks the main computer's engine itself, so the new title can't come from the page alone.
    EXPECT_TRUE(hostEngine().answering());

    // The home page's buttons open the talk and chat pages.
    ASSERT_TRUE(press(*view, QStringLiteral("remote-home-talk")));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("remote-talk")));
    EXPECT_FALSE(visible("remote-home"));
    for (const char* page : kShellPages) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(openTab(page));
        // Only the current page exists.
        for (const char* other : kShellPages) {
            // Compared as strings, since == on two `const char*` would compare the pointers.
            if (std::string(other) != page) {
                // find() rather than shown(): the other pages must not exist at all, not merely be
                // hidden.
                EXPECT_FALSE(view->find(QStringLiteral("remote-") + QString::fromLatin1(other))) << other;
            }
        }
    }
    // The loop ended on the settings page, and the chat button is on the home page.
    ASSERT_TRUE(openTab("home"));
    ASSERT_TRUE(press(*view, QStringLiteral("remote-home-chat")));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("remote-chat")));

    // Last, because the pages above need the link.
    stopHost();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return textIn("companion-pill", "pill-label") == QStringLiteral("Reconnecting\u2026"); },
        10'000));
}

TEST_F(CompanionShellViewTest, ChatAsksTheOwnerHereBeforeTheMainComputerRunsATool) {
    hostAi();
    addToolServer();
    // The model is asked twice for each message. The first request has no tool result yet and gets
    // a tool call. The second ends with the result and gets a sentence that tells which button was
    // pressed.
    model.reply([](const Json& body) {
        if (ModelPeer::lastMessageIsTool(body))
            return ModelAnswer::says(
                {ModelPeer::mentions(body, QStringLiteral("The user declined this action."))
                     ? QStringLiteral("I left the diary alone.")
                     : QStringLiteral("I tried the diary.")});
        // The tool is called by the name under which the request offered it, which is looked up in
        // the request rather than assumed.
        return ModelAnswer::callsTool(
            QString::fromStdString(ModelPeer::functionFor(body, QStringLiteral("add_entry"))),
            Json{{"text", "Called the bakery"}});
    });
    ASSERT_TRUE(showShell());
    ASSERT_TRUE(openTab("chat"));
    EXPECT_EQ(text("remote-chat-empty"), QStringLiteral("Ask anything. The computer’s AI answers."));

    // Spaces send nothing.
    typeAndSend(QStringLiteral("   "));
    EXPECT_TRUE(visible("remote-chat-empty"));
    // Nothing reached the model either, so the message was stopped and not just left out of the
    // view.
    EXPECT_TRUE(model.chats().empty());

    struct Case {
        const char* name;
        const char* button;
        QString reply;
    };
    const Case cases[] = {{"allowed", "approval-allow", QStringLiteral("I tried the diary.")},
                          {"declined", "approval-deny", QStringLiteral("I left the diary alone.")}};
    int bubbles = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeAndSend(QStringLiteral("Note that I called"));
        ASSERT_TRUE(waitShown(*view, QStringLiteral("remote-chat-thinking")));
        // The main computer waits for the answer given here.
        ASSERT_TRUE(waitShown(*view, QStringLiteral("approval-allow")));
        EXPECT_EQ(text("approval-title"), QStringLiteral("Allow Diary \u203A add_entry?"));
        // The reply is still pending while the dialog waits for a decision.
        EXPECT_TRUE(visible("remote-chat-thinking"));
        ASSERT_TRUE(press(*view, QString::fromLatin1(c.button)));
        // Each round adds the question and the reply. The first makes 2 bubbles, so its reply is
        // number 1; the second makes 4 and its reply is number 3.
        bubbles += 2;
        const QString last = QStringLiteral("remote-chat-bubble-%1").arg(bubbles - 1);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Looked up on each pass, because the bubble appears only once the reply has come
                // through the model, the approval and the model again.
                QQuickItem* bubble = view->find(last);
                QQuickItem* message =
                    bubble ? harlune::ui::testing::findItem(bubble, QStringLiteral("remote-chat-text"))
                           : nullptr;
                return message && message->property("text").toString() == c.reply;
            },
            30'000));
        EXPECT_FALSE(visible("approval-allow"));
        EXPECT_FALSE(visible("remote-chat-thinking"));
    }
    // The person's text is the field's no more.
    EXPECT_EQ(text("remote-chat-input"), "");
}

TEST_F(CompanionShellViewTest, DisconnectLeavesTheCompanionShell) {
    ASSERT_TRUE(showShell());
    ASSERT_TRUE(openTab("settings"));
    EXPECT_EQ(textIn("remote-settings-name", "value"), companionEngine().hostName());
    EXPECT_EQ(textIn("remote-settings-computer", "value"), *companionEngine().companionHostName());
    EXPECT_EQ(textIn("remote-settings-address", "value"), hostBase());
    ASSERT_TRUE(press(*view, QStringLiteral("remote-settings-disconnect")));
    // This companion has no local user, so disconnecting leads to setup and not to sign-in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return companion().gateKey() == QLatin1String("setup"); }, 10'000));
    // The harness shows the shell whatever the gate says, so the row can still be read after the
    // pairing is gone.
    EXPECT_EQ(textIn("remote-settings-address", "value"), "");
}

TEST_F(CompanionShellViewTest, PicturesOfTheFivePages) {
    hostAi();
    nameHostAgent(QStringLiteral("Mira"));
    model.reply([](const Json&) {
        return ModelAnswer::says({QStringLiteral("The bakery opens at 7:30 tomorrow. Anything else?")});
    });
    // Both calls are dated from one reading of the clock: one an hour ago (3,600,000 ms), the
    // other a minute ago (60,000 ms).
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    hostEngine().db().insert(
        QStringLiteral("calls"),
        DbRow{{QStringLiteral("direction"), QStringLiteral("incoming")},
              {QStringLiteral("name"), QStringLiteral("Sam Lee")},
              {QStringLiteral("number"), QStringLiteral("+44 7700 900123")},
              {QStringLiteral("started_at"), now - 3'600'000},
              {QStringLiteral("outcome"), QStringLiteral("Answered")},
              {QStringLiteral("summary"),
               QStringLiteral("Booked a table for four on Friday at 7pm, near the window, "
                              "and asked whether the kitchen can make a gluten-free cake.")}});
    // Has no name, so the list has to fall back on the number as the title.
    hostEngine().db().insert(QStringLiteral("calls"),
                             DbRow{{QStringLiteral("direction"), QStringLiteral("outgoing")},
                                   {QStringLiteral("number"), QStringLiteral("+44 20 7946 0001")},
                                   {QStringLiteral("started_at"), now - 60'000},
                                   {QStringLiteral("outcome"), QStringLiteral("Answered")}});
    hostHearing();
    ASSERT_FALSE(HasFatalFailure());
    // Holds the spoken clip that the recorder plays in all three looks, so it has to outlive the
    // loop.
    QTemporaryDir clips;
    recorder->setSource(harlune::ui::testing::spokenWav(clips, QStringLiteral("hello when do you open")));
    // The appearance can only be toggled, hence the comparison inside. It changes for dark and
    // changes back for rtl, which is light.
    for (const auto& [name, look] : kShellLooks) {
        SCOPED_TRACE(name);
        // This device's own appearance, as the window shows it.
        if (companion().darkAppearance() != look.dark)
            platform::testing::runTask(companion().toggleTheme());
        ASSERT_TRUE(showShell(look));
        const QString suffix = QString::fromLatin1(name);
        ASSERT_TRUE(waitText("remote-home-title", QStringLiteral("Mira is answering your calls.")));
        // A picture taken during the slide would show the thumb somewhere in between and differ
        // from run to run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return switchAtRest("remote-home-answering"); }, 5000));
        picture(QStringLiteral("companion-home-") + suffix);

        ASSERT_TRUE(openTab("chat"));
        typeAndSend(QStringLiteral("When do we open tomorrow?"));
        // Bubble 0 is the question and bubble 1 the reply, so the picture has both.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->find(QStringLiteral("remote-chat-bubble-1")); }, 30'000));
        view->grab();
        picture(QStringLiteral("companion-chat-") + suffix);

        ASSERT_TRUE(openTab("talk"));
        EXPECT_EQ(text("remote-talk-status"), "Tap to talk");
        // The same button starts the recording and, pressed again, sends it. The status is awaited
        // in between so that the second press finds it listening.
        ASSERT_TRUE(press(*view, QStringLiteral("remote-talk-mic")));
        ASSERT_TRUE(waitText("remote-talk-status", QStringLiteral("Listening\u2026 tap to send")));
        ASSERT_TRUE(press(*view, QStringLiteral("remote-talk-mic")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return visible("remote-talk-line-1"); }, 30'000));
        // The reply's line can come up before the turn is over. The idle status shows that it has
        // ended.
        ASSERT_TRUE(waitText("remote-talk-status", QStringLiteral("Tap to talk")));
        picture(QStringLiteral("companion-talk-") + suffix);

        ASSERT_TRUE(openTab("calls"));
        // Numbering starts at 0, so both inserted calls are listed once this row shows.
        ASSERT_TRUE(waitShown(*view, QStringLiteral("remote-call-1")));
        // The newer call comes first although it was inserted second, so the list goes by start
        // time.
        EXPECT_EQ(textIn("remote-call-0", "remote-call-title"), "+44 20 7946 0001");
        QQuickItem* icon = harlune::ui::testing::findItem(view->find(QStringLiteral("remote-call-0")),
                                                          QStringLiteral("remote-call-icon"));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->property("iconName").toString(), "phone_forwarded");
        picture(QStringLiteral("companion-calls-") + suffix);

        ASSERT_TRUE(openTab("settings"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return switchAtRest("remote-settings-dark"); }, 5000));
        picture(QStringLiteral("companion-settings-") + suffix);
        ASSERT_TRUE(openTab("home"));
    }
}

} // namespace
} // namespace harlune::desk
