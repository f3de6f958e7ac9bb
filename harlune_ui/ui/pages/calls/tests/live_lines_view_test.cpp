/*
 * Tests how the panel shows the lines of a live call: which model signals a new or growing line
 * causes, when the list dies, where the bubbles sit, and how hostile names are displayed. The
 * fixture loads one call with two finished lines; a test then edits the fake model and calls
 * redraw(), which notifies, draws and runs deferred deletions in that order. A separate test
 * outside the fixture checks that the host's extras reach the panel from an item above it.
 */
#include "harlune_ui/ui/pages/calls/live_calls_panel_model.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/calls/tests/live_fixture.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace harlune::ui {
namespace {

using testing::LiveFakeModel;
using testing::Look;
using testing::ViewHarness;

// A fixed instant serves as the panel's clock and as the time of the lines, so the age of the call
// does not depend on when the test runs.
const QDateTime kLinesNow = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
const QString kRoom = QStringLiteral("pstn-in-_+4420794609580_");

// Lines made here share one time, so their order comes from their place in the list alone.
LiveLine said(const char* who, const QString& text, bool done) {
    return LiveLine{QString::fromLatin1(who), text, std::nullopt, done, kLinesNow};
}

// One live call whose words a test grows line by line, shown by the panel.
class LiveLinesView : public ::testing::Test {
protected:
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Calls")}};
    LiveFakeModel model;
    QQuickItem* root = nullptr;

    void load(Look look = {}) {
        // The model is filled before the view loads, so the first frame already has two bubbles.
        // An update five seconds old is well within the two-minute rule.
        model.live[kRoom] =
            LiveCallInfo{QStringLiteral("listening"), kLinesNow.addSecs(-5), QStringLiteral("speaking"),
                         QString(), QStringLiteral("+44 20 7946 0958")};
        model.text[kRoom] = {said("caller", QStringLiteral("Hello"), true),
                             said("ai", QStringLiteral("Hi, how can I help?"), true)};
        root = view.load(
            QStringLiteral("LiveCallsPanel { width: parent.width; model: app; showWhenIdle: true }"),
            {900, 900}, look, {{QStringLiteral("app"), QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        // The clock can only be set after loading, since the panel is created by the QML.
        panel()->setClock([] { return kLinesNow; });
        view.grab();
    }
    LiveCallsPanelModel* panel() const { return root->findChild<LiveCallsPanelModel*>(); }
    // Null unless exactly one call is listed. The call's item is a map whose "lines" entry points
    // to a nested list object, and the tests compare that pointer to see whether the list was
    // kept.
    LiveList* lines() const {
        const LiveList* calls = panel()->calls();
        if (calls->rowCount() != 1)
            return nullptr;
        const QVariantMap call = calls->data(calls->index(0), LiveList::ItemRole).toMap();
        return qobject_cast<LiveList*>(call.value(QStringLiteral("lines")).value<QObject*>());
    }
    QList<QQuickItem*> bubbles() const {
        QList<QQuickItem*> out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("live-bubble") && item->isVisible())
                out << item;
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(view.window()->contentItem());
        return out;
    }
    void redraw() {
        model.notifyListeners();
        view.grab();
        // Runs the deleteLater() requests still pending. Without this a dropped list or delegate
        // could outlive the redraw, and the QPointer checks would see it as alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(LiveLinesView, AnotherLineOrAGrowingLineRebuildsNoDelegate) {
    load();
    LiveList* list = lines();
    ASSERT_TRUE(list);
    // Checks the list's signals against its contents throughout the test and aborts at the first
    // contradiction.
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(list, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(list, &QAbstractItemModel::dataChanged);
    // A QPointer turns null when its item is destroyed, so these two show later whether the first
    // delegates survived.
    QList<QPointer<QQuickItem>> before;
    for (QQuickItem* bubble : bubbles())
        before << bubble;
    ASSERT_EQ(before.size(), 2);

    // The caller starts speaking: one new line, newest first.
    model.text[kRoom] << said("caller", QStringLiteral("A table"), false);
    redraw();
    EXPECT_EQ(lines(), list) << "a call keeps its one list of lines";
    ASSERT_EQ(inserts.size(), 1);
    // Argument 1 of rowsInserted is the first new row. The line was appended to the fake's text,
    // yet it appears at row 0 because the list runs newest first.
    EXPECT_EQ(inserts.at(0).at(1).toInt(), 0);
    EXPECT_EQ(list->rowCount(), 3);
    // The words grow, then are done: the newest line changes in place.
    model.text[kRoom].last().text = QStringLiteral("A table for two");
    redraw();
    model.text[kRoom].last().done = true;
    redraw();
    // One change for the longer text and one for done. A reset or a remove and insert would show
    // the same words but rebuild delegates, so those counts must not move.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(inserts.size(), 1);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(list->data(list->index(0), LiveList::ItemRole).toMap().value(QStringLiteral("text")).toString(),
              QStringLiteral("A table for two"));

    for (const QPointer<QQuickItem>& bubble : before)
        EXPECT_TRUE(bubble && bubble->isVisible()) << "a delegate shown before was rebuilt";
    EXPECT_EQ(bubbles().size(), 3);
    // A notification that changes nothing touches no line.
    redraw();
    // Still two: the list has to compare the lines with what it holds before it signals a change.
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(LiveLinesView, TheListOfAnEndedCallGoesWithIt) {
    load();
    // Held weakly, so the test itself does not keep the list and sees null once it is destroyed.
    QPointer<LiveList> list = lines();
    ASSERT_TRUE(list);
    model.live.clear();
    model.text.clear();
    redraw();
    EXPECT_EQ(panel()->calls()->rowCount(), 0);
    EXPECT_FALSE(list) << "the lines of a call that left stay alive";
}

// The caller's bubbles hold the start side: left, or right when the view reads right to left.
TEST_F(LiveLinesView, BubblesMirrorRightToLeft) {
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "rtl" : "ltr");
        // The second field of Look asks for right to left. The same fixture is loaded twice, and
        // root is replaced by the second load.
        load(Look{false, rtl});
        const QList<QQuickItem*> shown = bubbles();
        ASSERT_EQ(shown.size(), 2);
        // Newest first in the model, laid out bottom-up: the AI's answer is the first delegate.
        for (QQuickItem* bubble : shown) {
            const bool caller = bubble->property("caller").toBool();
            QQuickItem* box = nullptr;
            // The bubble item spans the row, so the side is read from the visible rectangle inside
            // it. The class name is the C++ type behind QML's Rectangle.
            for (QQuickItem* child : bubble->childItems()) {
                if (child->isVisible() && child->inherits("QQuickRectangle"))
                    box = child;
            }
            ASSERT_TRUE(box);
            const bool atLeft = box->x() < 1;
            // Left to right, the caller gives true != false, so left, and the AI gives false, so
            // right. Right to left, the caller gives true != true, so right, and the AI lands
            // left.
            EXPECT_EQ(atLeft, caller != rtl) << (caller ? "caller" : "AI");
        }
        view.savePng(rtl ? QStringLiteral("live-lines-rtl") : QStringLiteral("live-lines-ltr"));
    }
}

TEST_F(LiveLinesView, HugeAndDirectionControlledNamesAreCutAndCleaned) {
    load();
    const QString huge(5000, u'M');
    model.taken[kRoom] = huge;
    // load() left the caller speaking; with the caller listening, the status names who took the
    // call.
    model.live[kRoom].caller = QStringLiteral("listening");
    // The leading character is Unicode's right-to-left override. It is invisible but would reverse
    // the digits on screen, so the title must come out without it.
    model.live[kRoom].number = QStringLiteral("\u202E+44 20 7946 0958");
    redraw();
    QQuickItem* status = testing::findItem(root, QStringLiteral("live-call-status"));
    QQuickItem* title = testing::findItem(root, QStringLiteral("live-call-title"));
    ASSERT_TRUE(status && title);
    const QString statusText = status->property("text").toString();
    // The limit covers the name and its ending together. Since the ending must survive as well,
    // the name has to be cut before the sentence is put together.
    EXPECT_LT(statusText.size(), 100) << "a huge taker name is shown whole";
    EXPECT_TRUE(statusText.endsWith(QStringLiteral(" is on the call"))) << statusText.toStdString();
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("+44 20 7946 0958"));
    EXPECT_LE(status->width(), root->width());
    view.savePng(QStringLiteral("live-lines-huge-taker"));
}

// Global because a Qt message handler is a plain function pointer and cannot capture a test's
// local list.
QStringList gWarnings;

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        gWarnings << message;
}

// The host's record set on an item above the panel reaches it: a caller's number offers the history.
TEST(LivePanelExtras, TheHostsRecordReachesThePanelWithoutWarnings) {
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Extras"),
                      QStringLiteral("Harlune.Ui.Calls")}};
    LiveFakeModel model;
    // This call has no update time. The history button is still expected below, so a null time
    // must not count as expired.
    model.live[kRoom] = LiveCallInfo{QStringLiteral("listening"), QDateTime(), QStringLiteral("listening"),
                                     QString(), QStringLiteral("+44 20 7946 0958")};
    UiExtras extras;
    QStringList asked;
    extras.callerHistory = [&asked](QString phone) -> QCoro::Task<> {
        asked << phone;
        co_return;
    };
    gWarnings.clear();
    // Installed before loading, because binding warnings come up while the items are created. The
    // former handler goes back before the first ASSERT, which could otherwise leave the test with
    // this one still in place.
    const QtMessageHandler before = qInstallMessageHandler(keepWarnings);
    QQuickItem* root =
        view.load(QStringLiteral("Item { width: parent.width; height: 600; UiExtras.extras: ext\n"
                                 "LiveCallsPanel { width: parent.width; model: app; showWhenIdle: true } }"),
                  {900, 600}, {},
                  {{QStringLiteral("app"), QVariant::fromValue<QObject*>(&model)},
                   {QStringLiteral("ext"), QVariant::fromValue<QObject*>(&extras)}});
    view.grab();
    qInstallMessageHandler(before);
    ASSERT_TRUE(root) << view.errors().toStdString();
    // Only warnings that mention "extras" count here; others do not fail the test.
    EXPECT_TRUE(gWarnings.filter(QStringLiteral("extras")).isEmpty()) << gWarnings.join('\n').toStdString();
    QQuickItem* history = testing::findItem(root, QStringLiteral("caller-history-") + kRoom);
    ASSERT_TRUE(history && history->isVisible());
    view.click(history);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 2000));
    // Asked exactly once, with the number as the call carries it.
    EXPECT_EQ(asked, QStringList{QStringLiteral("+44 20 7946 0958")});
}

} // namespace
} // namespace harlune::ui
