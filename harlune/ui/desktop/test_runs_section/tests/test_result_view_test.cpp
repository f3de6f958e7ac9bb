/*
 * Loads real QML through ViewHarness and checks what the result dialog and a single turn bubble
 * show. The dialog tests go through open(), which loads an empty root item, shows the fixture
 * result on it and waits for the title; closed() then waits for the dialog object to go away.
 * Texts are found by object name among the visible items, so renaming an item in QML breaks these
 * tests. The bubble test skips the dialog and feeds turns straight from a QML snippet.
 */
#include "harlune/ui/desktop/test_runs_section/show_test_result.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_result_fixture.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using namespace harlune::ui::testing;

// The two flags are dark and right to left; the first string ends up in the picture's file name.
constexpr std::pair<const char*, Look> kResultLooks[] = {
    {"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};

// The dialog is tracked by a guarded pointer, as it can be destroyed while the test still runs.
class TestResultView : public ::testing::Test {
protected:
    ViewHarness view{{"Harlune.Ui", "Harlune.Desk.TestRuns"}};
    QQuickItem* root = nullptr;

    // Returns void because the ASSERT macros need that. The wait for the title matters: shownTexts
    // skips invisible items, so reading earlier could find nothing.
    void open(Look look = {}) {
        root = view.load(QStringLiteral("Item { anchors.fill: parent }"), {900, 820}, look);
        ASSERT_TRUE(root) << view.errors().toStdString();
        dialog = showTestResult(root, testing::fixtureResult());
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitShown(view, "test-result-title"));
    }
    // The pointer turns null only when the dialog is destroyed, so hiding it would not be enough.
    // The wait keeps the event loop running, which a deferred deletion needs, and gives up after
    // five seconds.
    bool closed() {
        return QTest::qWaitFor([&] { return !dialog; }, 5000);
    }
    QPointer<QObject> dialog;
};

TEST_F(TestResultView, ShowsTheResultsTextsAndCloses) {
    open();
    EXPECT_EQ(testing::shownTexts(view, "test-result-title"), QStringList{u"barber · book a haircut"_qs});
    // The verdict is read through `label` and `tone`, since shownTexts reads `text` unless told
    // otherwise.
    EXPECT_EQ(testing::shownTexts(view, "test-result-verdict", "label"), QStringList{u"Failed"_qs});
    EXPECT_EQ(testing::shownTexts(view, "test-result-verdict", "tone"), QStringList{u"red"_qs});
    EXPECT_EQ(testing::shownTexts(view, "test-result-meta"),
              QStringList{u"barber-handover-7 · agents: your assistant · caller: in a hurry · 42.5s"_qs});
    EXPECT_EQ(testing::shownTexts(view, "test-result-failure"),
              (QStringList{u"• no booking was saved"_qs, u"• the caller was not greeted"_qs}));
    EXPECT_EQ(
        testing::shownTexts(view, "test-result-heading"),
        (QStringList{u"Call 1 · from caller B · 31s"_qs, u"Step 2 · website form \"contact\" → 200"_qs}));
    // Four shown turns give five labels: the hand-over counts for both AI and Sam, and its hold
    // appears as a pill instead of a label.
    EXPECT_EQ(testing::shownTexts(view, "turn-label"),
              (QStringList{u"Caller"_qs, u"AI"_qs, u"Sam"_qs, u"Sam"_qs, u"Caller"_qs}));
    EXPECT_EQ(testing::shownTexts(view, "turn-hold-pill", "label"),
              QStringList{u"♪ on hold, passed to Sam"_qs});
    EXPECT_EQ(testing::shownTexts(view, "turn-they-said"),
              QStringList{u"(they said: Hi, can I book a cut on Friday?)"_qs});
    // Failed and successful actions have different object names, so this also proves that each
    // landed in the right group.
    EXPECT_EQ(testing::shownTexts(view, "test-result-tool-error"),
              QStringList{u"booking.save(10:00) → ERROR slot taken"_qs});
    EXPECT_EQ(testing::shownTexts(view, "test-result-tool"),
              QStringList{u"calendar.find(Friday) → 3 slots"_qs});
    EXPECT_EQ(testing::shownTexts(view, "test-result-passed-to"),
              QStringList{u"Passed the call to: Sam, Front desk"_qs});
    EXPECT_EQ(testing::shownTexts(view, "test-result-body"),
              QStringList{u"Thanks, we will call you back."_qs});
    // The size is asserted first because the next line takes the first element.
    ASSERT_EQ(testing::shownTexts(view, "test-result-saved").size(), 1);
    EXPECT_TRUE(testing::shownTexts(view, "test-result-saved")[0].startsWith(u"{\n  \"bookings\": ["));

    QQuickItem* shownDialog = qobject_cast<QQuickItem*>(dialog->property("contentItem").value<QObject*>());
    ASSERT_TRUE(shownDialog);
    // The window is 900 by 820, so these limits leave part of it uncovered, which a click outside
    // the dialog relies on.
    EXPECT_LE(dialog->property("width").toReal(), 760);
    EXPECT_LE(dialog->property("height").toReal(), 760);
    EXPECT_TRUE(dialog->property("modal").toBool());

    ASSERT_TRUE(press(view, "test-result-close"));
    EXPECT_TRUE(closed());
}

TEST_F(TestResultView, ATapOutsideCloses) {
    open();
    view.grab();
    // A point close to the window's corner, meant to miss the dialog and hit the area around it.
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(closed());
}

TEST_F(TestResultView, SlowFactsAreRedAndBold) {
    open();
    const QList<QQuickItem*> items = testing::shownItems(view, QStringLiteral("turn-facts"));
    // The fixture's last caller turn has no timing and so adds no facts line.
    ASSERT_EQ(items.size(), 3) << "the caller's first turn and the two timed assistant turns";
    const auto bold = [](QQuickItem* item) { return item->property("font").value<QFont>().bold(); };
    EXPECT_EQ(items[0]->property("text").toString(), u"10:00:01 · heard in 0.8 s (97% right)");
    EXPECT_FALSE(bold(items[0]));
    EXPECT_TRUE(bold(items[1]));
    EXPECT_TRUE(bold(items[2]));
    // The colour is only compared with that of an ordinary line, so the test doesn't depend on the
    // exact shade.
    EXPECT_NE(items[0]->property("color"), items[1]->property("color"));
}

// Without an item to attach to, showTestResult returns nothing instead of a dialog.
TEST_F(TestResultView, NoViewNoDialog) {
    EXPECT_FALSE(showTestResult(nullptr, testing::fixtureResult()));
}

TEST_F(TestResultView, Pictures) {
    for (const auto& [suffix, look] : kResultLooks) {
        open(look);
        view.savePng(QStringLiteral("test-result-") + QString::fromLatin1(suffix));
        // Each dialog must be gone before the next look is loaded, because open() reuses the same
        // view and pointer.
        ASSERT_TRUE(press(view, "test-result-close"));
        ASSERT_TRUE(closed());
    }
}

TEST(TurnBubbleView, LaysOutATurnFromItsTextAndTiming) {
    ViewHarness view{{"Harlune.Ui", "Harlune.Desk.TestRuns"}};
    // Three turns cover the forms a bubble must read: a plain caller line, an assistant line with
    // a hand-over inside it, and a line already marked as spoken by Sam. The last one has no
    // timing on purpose.
    const QString body = QStringLiteral(
        "ColumnLayout { width: 640; spacing: 8\n"
        " TurnBubble { Layout.fillWidth: true; turn: 'CALLER: Can I come at four?';"
        "  timing: ({at: '14:02:11', stt_ms: 640, heard_match: 0.9, said: 'Can I come at 4?'}) }\n"
        " TurnBubble { Layout.fillWidth: true; turn: 'AI: One moment. ⏸ (on hold) Sam: Four is fine.';"
        "  timing: ({ms: 27000, first_ms: 1200}) }\n"
        " TurnBubble { Layout.fillWidth: true; turn: 'AI (Sam): See you then.' } }");
    for (const auto& [suffix, look] : kResultLooks) {
        QQuickItem* root = view.load(body, {700, 420}, look);
        ASSERT_TRUE(root) << view.errors().toStdString();
        EXPECT_EQ(testing::shownTexts(view, "turn-label"),
                  (QStringList{u"Caller"_qs, u"AI"_qs, u"Sam"_qs, u"Sam"_qs}));
        EXPECT_EQ(testing::shownTexts(view, "turn-words"),
                  (QStringList{u"Can I come at four?"_qs, u"One moment."_qs, u"Four is fine."_qs,
                               u"See you then."_qs}));
        EXPECT_EQ(testing::shownTexts(view, "turn-hold-pill", "label"),
                  QStringList{u"♪ on hold, passed to Sam"_qs});
        // Times are shown with one decimal, so 640 ms reads as 0.6 s, and a match of 0.9 as 90%.
        // The turn without timing adds no third entry.
        EXPECT_EQ(testing::shownTexts(view, "turn-facts"),
                  (QStringList{u"14:02:11 · heard in 0.6 s (90% right)"_qs,
                               u"answered in 27.0 s · first words after 1.2 s"_qs}));
        EXPECT_EQ(testing::shownTexts(view, "turn-they-said"),
                  QStringList{u"(they said: Can I come at 4?)"_qs});
        const QList<QQuickItem*> boxes = testing::shownItems(view, QStringLiteral("turn-bubble-box"));
        // Four boxes from three turns, as the hand-over makes one for AI and one for Sam.
        ASSERT_EQ(boxes.size(), 4);
        for (QQuickItem* box : boxes)
            EXPECT_LE(box->width(), 560);
        // The caller sits at the far side, the assistant at the near side; right to left mirrors both.
        const auto rightEdge = [](QQuickItem* box) { return box->mapToScene({box->width(), 0}).x(); };
        // Edges are mapped to the scene because an item's own x is relative to its parent, and two
        // boxes may have different parents.
        const auto leftEdge = [](QQuickItem* box) { return box->mapToScene({0, 0}).x(); };
        if (!look.rtl) {
            // Both edges are compared, since one alone could differ just because the texts have
            // different widths.
            EXPECT_GT(leftEdge(boxes[0]), leftEdge(boxes[1]));
            EXPECT_GT(rightEdge(boxes[0]), rightEdge(boxes[1]));
        } else {
            EXPECT_LT(leftEdge(boxes[0]), leftEdge(boxes[1]));
        }
        view.savePng(QStringLiteral("turn-bubble-") + QString::fromLatin1(suffix));
    }
}

} // namespace
} // namespace harlune::desk
