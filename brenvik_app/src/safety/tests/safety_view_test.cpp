#include "brenvik_app/src/safety/blocked_people.h"
#include "brenvik_app/src/safety/delete_account_dialog.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/safety/content_safety.h"
#include "brenvik_app/src/safety/tests/safety_fixture.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"

#include <QQuickItem>
#include <QTest>

#include <chrono>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using platform::testing::runTask;
using safety_testing::deletePath;
using safety_testing::SafetyTest;

class SafetyViews : public SafetyTest {
protected:
    // `body` inside a snack bar messenger that fills the window, over the session as `shownSession`.
    QQuickItem* mount(const QString& body, Look look = {}) {
        // The body is spliced straight into the messenger, so it can declare properties on it and
        // reach it by the id `host`; the blocking test does both with `reloads`.
        QQuickItem* page = view.load(
            QStringLiteral("SnackMessenger { id: host; objectName: \"snacks\"; width: 860; height: 700; ") +
                body + QStringLiteral(" }"),
            {900, 760}, look,
            {{QStringLiteral("shownSession"), QVariant::fromValue<QObject*>(session.get())}});
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void. A failed load is reported with the QML errors and the test runs on.
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        view.grab();
        return page;
    }
    // An item that is not shown reads as an empty text, so a comparison with real wording fails
    // instead of going through a null pointer.
    QString textOf(const QString& name) {
        QQuickItem* item = shown(view, name);
        return item ? item->property("text").toString() : QString();
    }
    // Reads the root item that `mount` names "snacks", so a page has to be mounted first.
    QString snack() { return view.find(QStringLiteral("snacks"))->property("text").toString(); }
    // Clicks at (4, 4) in window coordinates, a corner point the tests count on lying outside an
    // open dialog.
    void pressOutside() {
        view.grab();
        QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(4, 4));
    }
};

// `ownsBusiness` is what brings up the choice about phone numbers; the next test leaves it out and
// expects no such choice.
TEST_F(SafetyViews, TheDeletionRowAndDialogInEachLook) {
    signedInAs(QStringLiteral("acct_owner"));
    for (const auto& shot : safety_testing::lightDarkPersian()) {
        SCOPED_TRACE(shot.name);
        const QString wording = QString::fromLatin1(shot.wording);
        mount(QStringLiteral(
                  "DeleteAccountTile { objectName: \"delete-account\"; width: 640; session: shownSession; "
                  "email: \"olivia.owen@example.test\"; ownsBusiness: true; wording: \"%1\" }")
                  .arg(wording),
              shot.look);
        ASSERT_TRUE(shown(view, QStringLiteral("delete-account")));
        savePng(QStringLiteral("delete-account-tile-") + QString::fromLatin1(shot.name));
        ASSERT_TRUE(press(view, QStringLiteral("delete-account-open")));
        // Waiting for the numbers choice first lets the loop below look at each remaining item
        // once, without waits of its own.
        ASSERT_TRUE(waitShown(view, QStringLiteral("delete-account-numbers-delete")));
        for (const char* key : {"delete-account-dialog", "delete-account-email", "delete-account-how",
                                "delete-account-confirm", "delete-account-numbers-keep",
                                "delete-account-number-+447700900111", "delete-account-number-+447700900112"})
            EXPECT_TRUE(shown(view, QString::fromLatin1(key))) << key;
        // Nothing has been typed into the e-mail field yet, so the deletion must not be possible.
        EXPECT_FALSE(shown(view, QStringLiteral("delete-account-confirm"))->isEnabled());
        savePng(QStringLiteral("delete-account-dialog-") + QString::fromLatin1(shot.name));
        ASSERT_TRUE(press(view, QStringLiteral("delete-account-keep")));
        // The dialog has to be gone before the next look is mounted, so that each turn starts from
        // a closed one.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !shown(view, QStringLiteral("delete-account-dialog")); }, 5000));
    }
    // Keeping the account deleted nothing.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/me/delete")), 0);
}

TEST_F(SafetyViews, DeletingThroughTheDialogSignsTheSessionOut) {
    signedInAs(QStringLiteral("acct_fresh"));
    mount(QStringLiteral(
        "DeleteAccountTile { width: 640; session: shownSession; email: \"finn.fresh@example.test\" }"));
    ASSERT_TRUE(press(view, QStringLiteral("delete-account-open")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("delete-account-email")));
    // No numbers for someone who owns no business.
    EXPECT_FALSE(shown(view, QStringLiteral("delete-account-numbers-delete")));
    // A press outside does not close it.
    pressOutside();
    EXPECT_TRUE(shown(view, QStringLiteral("delete-account-dialog")));
    typeInto(view.window(), shown(view, QStringLiteral("delete-account-email")),
             QStringLiteral("Finn.Fresh@example.test"));
    QQuickItem* confirm = shown(view, QStringLiteral("delete-account-confirm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isEnabled(); }, 2000));
    // Holding the answer for 500 ms keeps the request running long enough to try Escape and read
    // the button's label. It has to be set before the click that sends the request.
    cloud->fault(holdAnswers(deletePath, std::chrono::milliseconds(500), "POST"));
    view.click(confirm);
    // While the request runs, Escape does not close the dialog.
    pressKey(view.window(), Qt::Key_Escape);
    view.grab();
    EXPECT_TRUE(shown(view, QStringLiteral("delete-account-dialog")));
    EXPECT_EQ(shown(view, QStringLiteral("delete-account-confirm"))->property("label").toString(),
              QStringLiteral("Deleting…"));
    // The sign-out comes once the held answer has arrived, so this wait also guarantees that the
    // request below is recorded.
    ASSERT_TRUE(waitFor([&] { return session->stage() == CloudStage::signedOut; }));
    // The body carries the address as it was typed, capitals included, not the account's own
    // spelling.
    EXPECT_EQ(lastBody("POST", QStringLiteral("/api/me/delete")),
              (Json{{"confirm", "Finn.Fresh@example.test"}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(view, QStringLiteral("delete-account-dialog")); }, 5000));
}

TEST_F(SafetyViews, BlockingAsksFirstAndOnlyYesSends) {
    signedInAs(QStringLiteral("acct_owner"));
    // `done` raises a counter on the messenger, which shows the test how often the view asked its
    // owner to reload. The space in "r 9" checks that an id needing escaping in a URL still
    // reaches the right path.
    mount(
        QStringLiteral("property int reloads: 0\n ContentActions { session: shownSession; kind: \"review\"; "
                       "contentId: \"r 9\"; done: () => host.reloads++ }"));
    QQuickItem* button = shown(view, QStringLiteral("content-menu-review-r 9"));
    ASSERT_TRUE(button);
    savePng(QStringLiteral("content-menu-button"));
    // The two ways to back out: the "no" button and a press outside. An ASSERT that fails in here
    // leaves only the lambda, so the wait after `dismiss()` is what ends the test when the dialog
    // stays open.
    const std::function<void()> dismissals[] = {
        [this] { ASSERT_TRUE(press(view, QStringLiteral("confirm-no"))); },
        [this] { pressOutside(); },
    };
    for (const auto& dismiss : dismissals) {
        view.click(button);
        ASSERT_TRUE(press(view, QStringLiteral("content-menu-block")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("confirm-yes")));
        EXPECT_EQ(textOf(QStringLiteral("confirm-body-text")),
                  QStringLiteral("Their content will be hidden on all your devices. You can unblock them in "
                                 "Account → Blocked people."));
        dismiss();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(view, QStringLiteral("confirm-dialog")); }, 5000));
    }
    // Counted before the confirmed round, so it covers both dismissals and nothing else.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/market/content/review/r 9/block")), 0);
    view.click(button);
    ASSERT_TRUE(press(view, QStringLiteral("content-menu-block")));
    ASSERT_TRUE(press(view, QStringLiteral("confirm-yes")));
    // The snack text marks the end of the whole action, so the request count and the reload count
    // can be read right after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Person blocked."); }, 10'000));
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/market/content/review/r 9/block")), 1);
    // Exactly 1 also proves that neither dismissal called `done`.
    EXPECT_EQ(view.find(QStringLiteral("snacks"))->property("reloads").toInt(), 1);
}

TEST_F(SafetyViews, TheReportDialogSendsOffensiveWhenUntouched) {
    signedInAs(QStringLiteral("acct_owner"));
    for (const auto& shot : safety_testing::lightDarkPersian()) {
        SCOPED_TRACE(shot.name);
        // Without clearing, a body recorded in an earlier look could satisfy the check at the end
        // of this turn.
        cloud->clearRequests();
        mount(QStringLiteral("ContentActions { session: shownSession; kind: \"sms\"; contentId: \"s-1\"; "
                             "wording: \"%1\" }")
                  .arg(QString::fromLatin1(shot.wording)),
              shot.look);
        view.click(shown(view, QStringLiteral("content-menu-sms-s-1")));
        ASSERT_TRUE(press(view, QStringLiteral("content-menu-report")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("report-send")));
        EXPECT_TRUE(shown(view, QStringLiteral("report-reason")));
        EXPECT_TRUE(shown(view, QStringLiteral("report-detail")));
        savePng(QStringLiteral("report-dialog-") + QString::fromLatin1(shot.name));
        ASSERT_TRUE(press(view, QStringLiteral("report-send")));
        // The snack's wording changes with the look, so any text counts as the sign that the
        // report was answered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !snack().isEmpty(); }, 10'000));
        // Neither the reason nor the detail was touched, so this is the dialog's default:
        // "offensive" with an empty detail, which is sent as "" rather than left out.
        EXPECT_EQ(lastBody("POST", QStringLiteral("/api/market/content/sms/s-1/report")),
                  (Json{{"reason", "offensive"}, {"detail", ""}}));
    }
    // Cancelling sends nothing.
    cloud->clearRequests();
    // The page of the last look, Persian, is still mounted and is used again here.
    view.click(shown(view, QStringLiteral("content-menu-sms-s-1")));
    ASSERT_TRUE(press(view, QStringLiteral("content-menu-report")));
    ASSERT_TRUE(press(view, QStringLiteral("report-cancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(view, QStringLiteral("report-dialog")); }, 5000));
    // No request of any kind may have been made, not just no report.
    EXPECT_TRUE(cloud->requests().empty());
}

TEST_F(SafetyViews, TheBlockedPeopleRowOpensThePageAndUnblocks) {
    signedInAs(QStringLiteral("acct_owner"));
    // The block is made directly through the API, so the list has one person without going through
    // the content menu. It has to come before the pages open.
    runTask(blockAuthor(session->api(), QStringLiteral("review"), QStringLiteral("r-1")));
    // These turns only open the page and go back, which leaves the block in place for the
    // unblocking afterwards.
    for (const auto& shot : safety_testing::lightDarkPersian()) {
        SCOPED_TRACE(shot.name);
        mount(QStringLiteral("BlockedPeopleTile { width: 640; session: shownSession; wording: \"%1\" }")
                  .arg(QString::fromLatin1(shot.wording)),
              shot.look);
        ASSERT_TRUE(shown(view, QStringLiteral("blocked-people")));
        savePng(QStringLiteral("blocked-people-tile-") + QString::fromLatin1(shot.name));
        view.click(QStringLiteral("blocked-people"));
        ASSERT_TRUE(waitShown(view, QStringLiteral("blocked-people-list")));
        savePng(QStringLiteral("blocked-people-page-") + QString::fromLatin1(shot.name));
        ASSERT_TRUE(press(view, QStringLiteral("page-back")));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !shown(view, QStringLiteral("blocked-people-page")); }, 5000));
    }
    // Mounted again without a wording, so that the empty text can be compared in English.
    mount(QStringLiteral("BlockedPeopleTile { width: 640; session: shownSession }"));
    view.click(QStringLiteral("blocked-people"));
    ASSERT_TRUE(waitShown(view, QStringLiteral("blocked-people-list")));
    // The row's name ends in the id of the block, "blk_1", not in the id of the review it was made
    // from.
    ASSERT_TRUE(press(view, QStringLiteral("blocked-person-unblock-blk_1")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("blocked-people-empty")));
    EXPECT_EQ(textOf(QStringLiteral("blocked-people-empty")), QStringLiteral("No blocked people."));
    savePng(QStringLiteral("blocked-people-page-empty"));
}

} // namespace
} // namespace brenvik
