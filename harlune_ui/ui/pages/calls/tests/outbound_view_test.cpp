/*
 * Loads the real page into a window over the fake app model and checks what a person would see and
 * press. Items are looked up by object name across the whole window, so dialogs are found as well,
 * and hidden items count as absent. Tests add task rows before load(), which waits for the queue's
 * first answer; anything that changes later is polled, because the queue and the page update
 * through the event loop. Task items carry the row's id in their names, as in "task-pill-4".
 */
#include "harlune_ui/ui/pages/calls/outbound_page_model.h"

#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/calls/outbound_words.h"
#include "harlune_ui/ui/pages/calls/rows.h"
#include "harlune_ui/ui/pages/calls/tests/outbound_fixture.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::Look;
using testing::OutboundTest;
using testing::ViewHarness;
namespace w = outbound_words;

// The page in a window over the fake engine model and a real database.
class OutboundView : public OutboundTest {
protected:
    // As a member of the derived class the window is destroyed before the base's model, which the
    // page in it points to.
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Calls")}};
    // Null until load() has run; shownPage() and queue() read it without a check. Each load()
    // replaces it, so pointers taken from an earlier load must not be kept.
    QQuickItem* root = nullptr;

    // May be called several times in one test, each time with a new page. ASSERT macros need a
    // void function and leave only this helper when they fail, not the test that called it.
    void load(QSize size = {1100, 1500}, Look look = {}) {
        root = view.load(QStringLiteral("OutboundPage { width: parent.width; model: app }"), size, look,
                         {{QStringLiteral("app"), QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        // The list object may not exist yet on the first polls, so it is checked before it is
        // asked whether it has loaded. The grab that follows draws a frame, which settles
        // positions before a test reads them.
        ASSERT_TRUE(QTest::qWaitFor([this] { return queue() && queue()->loaded(); }, 5000));
        view.grab();
    }
    // Tests that set form texts directly go through this object, the one that belongs to the
    // loaded page.
    OutboundPageModel* shownPage() const { return root->findChild<OutboundPageModel*>(); }
    Rows* queue() const { return root->findChild<Rows*>(); }
    // Found anywhere in the window, the overlay of dialogs included, and shown.
    QQuickItem* shown(const QString& name) const {
        QQuickItem* item = testing::findItem(view.window()->contentItem(), name);
        return item && item->isVisible() ? item : nullptr;
    }
    // An absent or hidden item gives the same empty string as an item with no text, so comparing
    // with an empty string does not prove that the item is there.
    QString text(const QString& name) const {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    // Buttons and pills keep their words in "label" where plain texts use "text"; an item without
    // that property also gives an empty string.
    QString label(const QString& name) const {
        QQuickItem* item = shown(name);
        return item ? item->property("label").toString() : QString();
    }
    void press(const QString& name) {
        QQuickItem* item = shown(name);
        ASSERT_TRUE(item) << name.toStdString();
        testing::clickItem(view.window(), item);
    }
    // Waits until the queue shows exactly `count` tasks.
    bool queueShows(int count) {
        // The list queries again after a change and takes in the answer later, so a direct
        // comparison right after a click could still see the old count.
        return QTest::qWaitFor([&] { return queue()->count() == count; }, 5000);
    }
    // In a fresh database these rows get the ids 1 to 6 in this order, and tests name items by
    // those ids, so a new state belongs at the end. The third has no name, which makes its number
    // the title.
    void addEveryState() {
        addTask(QStringLiteral("calling"), QStringLiteral("Riverside Dental"));
        addTask(QStringLiteral("done"), QStringLiteral("Luigi’s"), QStringLiteral("020 2"),
                QStringLiteral("Book"), QStringLiteral("Booked for Friday at 8."));
        addTask(QStringLiteral("no_answer"), QString(), QStringLiteral("+44 20 7946 0011"));
        addTask(
            QStringLiteral("failed"), QStringLiteral("Plumber"), QStringLiteral("07700 900123"),
            QStringLiteral("Ask for a quote\nFind out: Price"),
            QStringLiteral("Add a phone line first (Phone line): a Twilio number, your own number through "
                           "your provider, or a landline."));
        addTask(QStringLiteral("queued"), QStringLiteral("Bank"));
        addTask(QStringLiteral("saved"), QStringLiteral("Garage"));
    }
};

TEST_F(OutboundView, TheFormAndAnEmptyQueue) {
    load();
    EXPECT_EQ(text("page-title"), w::title);
    EXPECT_EQ(shown("outbound-ask")->property("placeholderText").toString(), w::askHint);
    EXPECT_EQ(label("draft-call"), w::draftCall);
    EXPECT_TRUE(shown("more-options"));
    // Advanced mode is off by default, so the retry and time choices are hidden and the button
    // that reveals them is shown instead.
    EXPECT_FALSE(shown("outbound-options")) << "the options wait for all features";
    EXPECT_FALSE(shown("draft-pill"));
    EXPECT_EQ(text("outbound-opening"), w::opening);
    EXPECT_EQ(label("save-later"), w::saveForLater);
    EXPECT_EQ(label("start-call"), w::startCall);
    ASSERT_TRUE(shown("queue-empty"));
    EXPECT_EQ(shown("queue-empty")->property("title").toString(), w::noCalls);
    EXPECT_EQ(shown("queue-empty")->property("text").toString(), w::noCallsText);
    view.savePng(QStringLiteral("outbound-empty"));
}

TEST_F(OutboundView, TheQueueShowsEachStateNewestFirst) {
    addEveryState();
    load();
    ASSERT_EQ(queue()->count(), 6);
    // A null call text stands for a row without a call button: a call in progress cannot be
    // started again, though it can be removed.
    const struct {
        qint64 id;
        const char* title;
        const char* pill;
        const char* call;
    } rows[] = {
        {1, "Riverside Dental", "Calling…", nullptr},
        {2, "Luigi’s", "Done", "Call again"},
        {3, "+44 20 7946 0011", "No answer", "Try again"},
        {4, "Plumber", "Didn’t go through", "Try again"},
        {5, "Bank", "Waiting", "Call now"},
        {6, "Garage", "Saved", "Call now"},
    };
    for (const auto& row : rows) {
        const QString id = QString::number(row.id);
        EXPECT_EQ(text("task-title-" + id), QString::fromUtf8(row.title)) << row.id;
        EXPECT_EQ(label("task-pill-" + id), QString::fromUtf8(row.pill)) << row.id;
        EXPECT_EQ(label("task-call-" + id), row.call ? QString::fromUtf8(row.call) : QString()) << row.id;
        EXPECT_TRUE(shown("task-remove-" + id)) << row.id << ": every task can be removed";
    }
    // A larger y is further down, so the oldest task has to lie below the newest.
    EXPECT_GT(shown("task-1")->y(), shown("task-6")->y()) << "newest first";
    // Only the first line of the goal is shown, so "Find out: Price" is left out. The last
    // character, U+2069, closes a direction isolate, which keeps the text's own direction from
    // upsetting what stands around it in a right-to-left layout.
    EXPECT_TRUE(shown("task-detail-4")
                    ->property("text")
                    .toString()
                    .endsWith(QStringLiteral("Ask for a quote") + QChar(0x2069)));
    // The result of a failed call is drawn in this red, while that of a finished call must have
    // some other colour.
    EXPECT_EQ(shown("task-result-4")->property("color").value<QColor>(), QColor(0xE5, 0x48, 0x4D));
    EXPECT_NE(shown("task-result-2")->property("color").value<QColor>(), QColor(0xE5, 0x48, 0x4D));
    EXPECT_FALSE(shown("task-result-1")) << "no result, no line";
    for (const auto& [name, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                     std::pair{"rtl", Look{false, true}}}) {
        // Advanced mode adds the row of choices to the pictures, and is set before the load so
        // that the page starts with it.
        model.advancedValue = true;
        load({1100, 1900}, look);
        EXPECT_FALSE(view.savePng(QStringLiteral("outbound-queue-") + QLatin1String(name)).isEmpty());
    }
}

TEST_F(OutboundView, NarrowRowsPutTheirButtonsUnderTheText) {
    addEveryState();
    load({560, 2400});
    // The pill and the title may have different parents, so both are mapped to the scene before
    // their heights are compared. A gap of more than 20 pixels means the pill is on a row of its
    // own, not just slightly lower beside the title.
    EXPECT_GT(shown("task-pill-4")->mapToScene({0, 0}).y(),
              shown("task-title-4")->mapToScene({0, 0}).y() + 20);
    view.savePng(QStringLiteral("outbound-narrow"));
}

TEST_F(OutboundView, OutsideTextShowsAsPlainText) {
    // Name, goal and result can all come from outside. A Qt text item left to detect the format
    // itself would treat such tags as markup, so each one must be set to plain text.
    addTask(QStringLiteral("failed"), QStringLiteral("<b>Bold</b> <img src=x>"), QStringLiteral("020"),
            QStringLiteral("<i>goal</i>"), QStringLiteral("<a href='x'>link</a>"));
    load();
    for (const char* name : {"task-title-1", "task-detail-1", "task-result-1"})
        EXPECT_EQ(shown(QString::fromLatin1(name))->property("textFormat").toInt(), int(Qt::PlainText))
            << name;
    EXPECT_EQ(text("task-title-1"), QStringLiteral("<b>Bold</b> <img src=x>"));
}

TEST_F(OutboundView, CallAndRemoveButtonsActOnTheirTask) {
    addTask(QStringLiteral("failed"), QStringLiteral("Plumber"));
    addTask(QStringLiteral("saved"), QStringLiteral("Garage"));
    load();
    // The newer task is called and the older one removed, so a button wired to the wrong row would
    // show up in the recorded id or in the row that remains.
    press("task-call-2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.calls.contains(QStringLiteral("placeCall=2")); }, 5000));
    press("task-remove-1");
    ASSERT_TRUE(queueShows(1));
    EXPECT_EQ(tasks().size(), 1);
    EXPECT_FALSE(shown("task-1"));
    EXPECT_TRUE(shown("task-2"));
}

TEST_F(OutboundView, StartingWithoutALineAsksAndConnectOpensTheLinesPage) {
    // No line is ever added, so starting a call has to bring up the question. Both answers leave
    // the task queued; only connecting also opens the lines page.
    for (const bool connect : {false, true}) {
        db->execute(QStringLiteral("DELETE FROM call_tasks"));
        model.calls.clear();
        load();
        shownPage()->number()->setText(QStringLiteral("020 7946 0011"));
        shownPage()->goal()->setText(QStringLiteral("Move my check-up"));
        press("start-call");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("connect-line"); }, 5000));
        EXPECT_EQ(text("connect-line-title"), w::lineTitle);
        EXPECT_EQ(text("connect-line-text"), w::lineText);
        EXPECT_EQ(label("keep-in-queue"), w::keepInQueue);
        if (connect)
            view.savePng(QStringLiteral("outbound-line-question"));
        press(connect ? QStringLiteral("connect-line") : QStringLiteral("keep-in-queue"));
        ASSERT_TRUE(queueShows(1)) << connect;
        // The id is read from the list because ids need not start at 1 again after the delete in
        // the second turn.
        EXPECT_EQ(label("task-pill-" + QString::number(queue()->rows().value(0).value("id", 0))),
                  QStringLiteral("Waiting"));
        EXPECT_EQ(model.calls.contains(QStringLiteral("showPage=lines")), connect);
        EXPECT_TRUE(model.calls.filter(QStringLiteral("placeCall")).isEmpty()) << "nothing is placed";
        // The dialog may take a few turns of the event loop to go away, so its absence is polled
        // too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("connect-line"); }, 5000));
    }
}

TEST_F(OutboundView, ADraftShowsItsPillAndMoreOptionsShowsTheChoices) {
    addTask(QStringLiteral("draft"), QStringLiteral("Riverside Dental"));
    load();
    // load() waits for the queue but not for the draft, which the page reads separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("draft-pill"); }, 5000));
    EXPECT_EQ(text("outbound-who"), QStringLiteral("Riverside Dental"));
    EXPECT_EQ(queue()->count(), 0) << "a draft is not in the queue";
    press("more-options");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("outbound-options"); }, 5000));
    EXPECT_FALSE(shown("more-options"));
    EXPECT_EQ(shown("retry")->property("displayText").toString(), QStringLiteral("Retry 2× every 30 min"));
    EXPECT_EQ(shown("when")->property("displayText").toString(), QStringLiteral("Now"));
    view.savePng(QStringLiteral("outbound-draft-options"));
}

TEST_F(OutboundView, TheDraftButtonWaitsWhileTheModelAnswers) {
    model.ready = true;
    model.holdAnswer = true;
    model.answer = {
        QStringLiteral("{\"to\": \"Riverside Dental\", \"number\": \"020\", \"goal\": \"Move it\"}")};
    load();
    // The line break at the end is typed as Enter, which has to start the draft without a click on
    // the button.
    testing::typeInto(view.window(), shown("outbound-ask"), QStringLiteral("Call Riverside\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownPage()->drafting(); }, 5000)) << "Enter drafts the call";
    EXPECT_EQ(label("draft-call"), w::drafting);
    EXPECT_FALSE(shown("draft-call")->isEnabled());
    model.release.wake();
    // The wait is for the name on screen, not for the end of drafting, so it also covers the way
    // from the page's model to the visible field.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return text("outbound-who") == QStringLiteral("Riverside Dental"); }, 5000));
    EXPECT_EQ(text("outbound-number"), QStringLiteral("020"));
    EXPECT_EQ(text("outbound-goal"), QStringLiteral("Move it"));
    EXPECT_TRUE(shown("draft-call")->isEnabled());
}

TEST_F(OutboundView, IconButtonsAreNamedAndTabFollowsTheForm) {
    addEveryState();
    // The two choices take part in the Tab order only when they are shown, so advanced mode has to
    // be on for the full list below.
    model.advancedValue = true;
    load();
    EXPECT_EQ(testing::unnamedIconButtons(view.window()->contentItem()), QStringList());
    EXPECT_EQ(testing::spokenNameOf(shown("task-remove-1")), w::removeTask);
    const QStringList order{"outbound-ask",  "draft-call", "outbound-who", "outbound-number",
                            "outbound-goal", "must-find",  "may-share",    "retry",
                            "when",          "save-later", "start-call"};
    shown(order.first())->forceActiveFocus();
    // The first item gets the focus directly and the checks start at the second. One extra or
    // skipped stop shifts all later ones, so the first failure is the one to read.
    for (int i = 1; i < order.size(); ++i) {
        testing::pressKey(view.window(), Qt::Key_Tab);
        QQuickItem* focused = view.window()->activeFocusItem();
        EXPECT_EQ(focused ? focused->objectName() : QString(), order[i])
            << "after " << order[i - 1].toStdString();
    }
}

} // namespace
} // namespace harlune::ui
