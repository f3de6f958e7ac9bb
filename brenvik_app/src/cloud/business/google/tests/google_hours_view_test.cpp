/*
 * Drives the Google hours panel through a test cloud and checks what it shows and which requests
 * it sends. The fixture's tests share one pattern: lay what Google holds, sign in, show the panel,
 * set its tenant, then press items by object name and read the recorded requests. The cloud,
 * session and view harness belong to the fixture, so what is laid in the cloud has to be there
 * before the tenant is set, and the harness goes before the session. The last test needs neither
 * cloud nor session and loads the comparison table by itself.
 */
#include "brenvik_app/src/cloud/business/google/google_hours_panel.h"

#include "brenvik_app/src/cloud/business/google/google_hours_compare.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

const QString kViewTenant = QStringLiteral("biz_bakery");
// Spells the tenant id out, so it has to change together with kViewTenant: counting requests and
// laying the failure both match on this path.
const QString kViewHoursBase = QStringLiteral("/api/t/biz_bakery/google-profile/hours");

// Sunday 10:00 to 14:00 and Monday 9:00 to 17:00. The conflict test relies on the Sunday row
// differing from the Brenvik hours.
const Json kViewSundayOnGoogle{
    {"periods",
     Json::array(
         {Json{{"openDay", "SUNDAY"}, {"openTime", {{"hours", 10}}}, {"closeTime", {{"hours", 14}}}},
          Json{{"openDay", "MONDAY"}, {"openTime", {{"hours", 9}}}, {"closeTime", {{"hours", 17}}}}})}};

class GoogleHoursViewTest : public AccountViewTest {
protected:
    // Drops the view first, while the session still exists, and then runs frames so that work
    // queued by the teardown is handled before the base fixture goes.
    ~GoogleHoursViewTest() override {
        harness.reset();
        session.reset();
        runFrames();
    }
    // The panel of the owner's bakery in `wording`, shown once its first answer is in.
    QQuickItem* showPanel(const QString& wording, Look look) {
        signInToWorkspace(QStringLiteral("acct_owner"), kViewTenant);
        QQuickItem* view = show(QStringLiteral("GoogleHoursPanel"), wording, look, {680, 1180});
        if (!view)
            return nullptr;
        // The panel is loaded without a tenant; setting it here starts the first request, so the
        // wait below must come after it. The wait wants data and an idle state together, as either
        // alone could hold in the middle of a load. A timeout is recorded as a failure but the
        // view is still returned.
        view->setProperty("tenant", kViewTenant);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return state(view) && state(view)->hasData() && !state(view)->busy(); }, 10'000));
        return view;
    }
    // Null when there is no view or when its "state" property holds no such object, which is why
    // showPanel tests the pointer before using it.
    static GoogleHoursPanelState* state(QQuickItem* view) {
        return view ? view->property("state").value<GoogleHoursPanelState*>() : nullptr;
    }
    // Takes the body by value because it adds the business id to it; callers give just the part
    // that is to change.
    Json layHours(Json body) {
        body["business"] = kViewTenant.toStdString();
        return cloud->control("POST", QStringLiteral("/_standin/google-hours"), body);
    }
    // Makes the weekly hours and the open status differ, and leaves the special hours alone, so
    // one panel shows both differing and matching fields.
    void layConflict() {
        layHours(Json{
            {"google",
             {{"regular_hours", kViewSundayOnGoogle}, {"open_info", {{"status", "CLOSED_TEMPORARILY"}}}}}});
    }
    // A missing item counts as not enabled, so a false result does not by itself show that the
    // item exists.
    bool enabledNow(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    // Counts from the start of the test, not since the last press, so expected values add up over
    // the steps.
    int resolves() { return int(sent("POST", kViewHoursBase + QStringLiteral("/resolve")).size()); }
};

TEST_F(GoogleHoursViewTest, TheConflictInEveryLook) {
    // The first flag of Look goes with the dark picture, the second with right to left.
    const struct {
        const char* wording;
        Look look;
        const char* picture;
    } looks[] = {
        {"en", Look{false, false}, "google-hours-conflict-light"},
        {"en", Look{true, false}, "google-hours-conflict-dark"},
        {"fa", Look{false, true}, "google-hours-conflict-fa-rtl"},
    };
    for (const auto& one : looks) {
        SCOPED_TRACE(one.picture);
        // The same cloud serves the three rounds, so what the previous round laid is reset before
        // the conflict is laid again.
        cloud->control("POST", QStringLiteral("/_standin/google-hours"),
                       Json{{"business", kViewTenant.toStdString()}, {"reset", true}});
        layConflict();
        QQuickItem* view = showPanel(QString::fromLatin1(one.wording), one.look);
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitShown(QStringLiteral("google-hours-conflict")));
        EXPECT_TRUE(shownNow(QStringLiteral("google-hours-field-regular_hours")));
        EXPECT_TRUE(shownNow(QStringLiteral("google-hours-field-special_hours")));
        EXPECT_TRUE(shownNow(QStringLiteral("keep-brenvik-regular_hours")));
        EXPECT_TRUE(shownNow(QStringLiteral("keep-google-open_info")));
        // Choices are offered where the two sides differ, and special hours match here. The way
        // back to Brenvik's hours is absent too, since nothing has been kept on Google yet, and
        // the compare button is hidden because the fields are already open.
        EXPECT_FALSE(shownNow(QStringLiteral("keep-brenvik-special_hours")));
        EXPECT_FALSE(shownNow(QStringLiteral("manage-brenvik-regular_hours")));
        EXPECT_FALSE(shownNow(QStringLiteral("google-hours-compare")));
        EXPECT_TRUE(shownNow(QStringLiteral("google-hours-sync-reason")));
        EXPECT_FALSE(enabledNow(QStringLiteral("google-hours-sync")));
        EXPECT_TRUE(shownNow(QStringLiteral("google-hours-same-special_hours")));
        // The differing Sunday row is the one marked.
        const QString sunday = QStringLiteral("google-hours-row-") +
                               (one.look.rtl ? QStringLiteral("یکشنبه") : QStringLiteral("Sun"));
        ASSERT_TRUE(item(sunday)) << sunday.toStdString();
        // A row that matches has a fully transparent colour; any alpha above 0 means it is marked.
        EXPECT_NE(item(sunday)->property("color").value<QColor>().alpha(), 0);
        savePicture(QString::fromLatin1(one.picture));
        // Each round gets a new harness. Assigning it destroys the old view while its session is
        // still there, the same order as in the fixture's destructor.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        session.reset();
        runFrames();
    }
}

TEST_F(GoogleHoursViewTest, ChoosingFromTheButtonsAndTheSheet) {
    layConflict();
    QQuickItem* view = showPanel(QStringLiteral("en"), Look{});
    ASSERT_TRUE(view);
    // Keeping Google's status asks first; cancelling sends nothing.
    ASSERT_TRUE(press(QStringLiteral("keep-google-open_info")));
    ASSERT_TRUE(waitShown(QStringLiteral("keep-google-confirm")));
    EXPECT_EQ(textOf(QStringLiteral("keep-google-confirm")), QStringLiteral("Keep Google’s status"));
    ASSERT_TRUE(press(QStringLiteral("keep-google-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("keep-google-confirm")));
    EXPECT_EQ(resolves(), 0);
    ASSERT_TRUE(press(QStringLiteral("keep-google-open_info")));
    ASSERT_TRUE(press(QStringLiteral("keep-google-confirm")));
    // The request is recorded before its answer has been handled, so the count alone would let the
    // next press come while the panel is still busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolves() == 1 && !state(view)->busy(); }, 10'000));
    EXPECT_EQ(sent("POST", kViewHoursBase + QStringLiteral("/resolve")).back()["body"]["choice"], "google");
    // The weekly hours still differ.
    EXPECT_TRUE(waitSnack(QStringLiteral("Google shows different hours. Choose below.")));
    // Brenvik's hours go without a sheet.
    ASSERT_TRUE(press(QStringLiteral("keep-brenvik-regular_hours")));
    EXPECT_FALSE(shownNow(QStringLiteral("keep-google-confirm")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Google now shows your Brenvik weekly hours.")));
    // Both differences are now settled, one in favour of each side, so the conflict notice is gone
    // although the open status still differs from Brenvik's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state(view)->busy(); }, 10'000));
    EXPECT_FALSE(shownNow(QStringLiteral("google-hours-conflict")));
    // The status Google's value is kept for is managed on Google, with its way back.
    ASSERT_TRUE(waitShown(QStringLiteral("manage-brenvik-open_info")));
    EXPECT_EQ(textOf(QStringLiteral("google-hours-status")),
              QStringLiteral("Google shows your Brenvik hours, except what you chose to keep on Google."));
    ASSERT_TRUE(press(QStringLiteral("manage-brenvik-open_info")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Google now shows your Brenvik whether you’re open.")));
    // Google's status kept, Brenvik's weekly hours kept, and the status handed back to Brenvik
    // make three; the cancelled sheet added none.
    EXPECT_EQ(resolves(), 3);
}

// Lays nothing, so the panel meets the cloud's starting hours, which match on both sides. The
// fields then stay folded until compare is pressed, and the compare button leaves once they are
// open.
TEST_F(GoogleHoursViewTest, CompareAndCheckNowWhenInStep) {
    QQuickItem* view = showPanel(QStringLiteral("en"), Look{});
    ASSERT_TRUE(view);
    EXPECT_EQ(textOf(QStringLiteral("google-hours-status")),
              QStringLiteral("Google shows the same hours as Brenvik."));
    EXPECT_FALSE(shownNow(QStringLiteral("google-hours-field-regular_hours")));
    EXPECT_FALSE(shownNow(QStringLiteral("google-hours-brenvik")));
    ASSERT_TRUE(press(QStringLiteral("google-hours-compare")));
    ASSERT_TRUE(waitShown(QStringLiteral("google-hours-field-regular_hours")));
    EXPECT_TRUE(waitGone(QStringLiteral("google-hours-compare")));
    ASSERT_TRUE(press(QStringLiteral("google-hours-sync")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Google hours updated.")));
    EXPECT_EQ(int(sent("POST", kViewHoursBase + QStringLiteral("/sync")).size()), 1);
    // The history fold is closed at first and lists the entries once opened.
    ASSERT_TRUE(shownNow(QStringLiteral("google-hours-history")));
    EXPECT_FALSE(shownNow(QStringLiteral("google-hours-history-0")));
    ASSERT_TRUE(press(QStringLiteral("google-hours-history-fold")));
    // Entry 1 shown and entry 2 not shown means the list holds two entries, counted from 0.
    ASSERT_TRUE(waitShown(QStringLiteral("google-hours-history-1")));
    EXPECT_FALSE(shownNow(QStringLiteral("google-hours-history-2")));
}

// Does not use showPanel, because that waits for data and the first answer here is a failure. The
// fault is laid before the tenant is set so that it meets the first load, and cleared before the
// retry so that the second load succeeds.
TEST_F(GoogleHoursViewTest, AFailureShowsItsMessageWithTryAgain) {
    cloud->fault(answerWith(kViewHoursBase, 503,
                            Json{{"error", {{"code", "down"}, {"message", "Google isn’t answering."}}}}));
    signInToWorkspace(QStringLiteral("acct_owner"), kViewTenant);
    QQuickItem* view = show(QStringLiteral("GoogleHoursPanel"), QStringLiteral("en"), Look{}, {680, 600});
    ASSERT_TRUE(view);
    view->setProperty("tenant", kViewTenant);
    ASSERT_TRUE(waitShown(QStringLiteral("google-hours-error")));
    EXPECT_EQ(textOf(QStringLiteral("google-hours-error")), QStringLiteral("Google isn’t answering."));
    cloud->clearFaults();
    ASSERT_TRUE(press(QStringLiteral("google-hours-retry")));
    ASSERT_TRUE(waitShown(QStringLiteral("google-hours-status")));
    EXPECT_TRUE(waitGone(QStringLiteral("google-hours-error")));
}

TEST(GoogleHoursCompareView, MarksDifferingRowsAndIsolatesTimesAndSaysWhenThereAreNone) {
    ViewHarness view(QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    // The middle value is the day, which also ends the row's object name. The outer two values are
    // compared: the first row differs, the second is the same on both sides.
    const std::vector<GoogleHoursRow> rows{
        {QStringLiteral("Closed"), QStringLiteral("Wed 24 Dec"), QStringLiteral("Usual hours")},
        {QStringLiteral("10:00\u201314:00"), QStringLiteral("Thu 25 Dec"),
         QStringLiteral("10:00\u201314:00")}};
    // Words are given inline and the rows come in as givenRows, so the same body serves both loads
    // below with different rows.
    const QString body = QStringLiteral(
        "GoogleHoursCompare { objectName: \"compare\"; width: parent.width; rows: givenRows; rtl: true; "
        "words: ({\"productName\": \"Brenvik\", \"google\": \"Google\", \"noClosedDays\": \"None\"}) }");
    ASSERT_TRUE(view.load(body, {560, 200}, Look{false, true},
                          {{QStringLiteral("givenRows"), GoogleHoursCompare::model(rows, true)}}))
        << view.errors().toStdString();
    QQuickItem* differing = view.find(QStringLiteral("google-hours-row-Wed 24 Dec"));
    QQuickItem* same = view.find(QStringLiteral("google-hours-row-Thu 25 Dec"));
    ASSERT_TRUE(differing && same);
    EXPECT_NE(differing->property("color").value<QColor>().alpha(), 0);
    EXPECT_EQ(same->property("color").value<QColor>().alpha(), 0);
    // The time range reads left to right inside the right-to-left table.
    QQuickItem* google = harlune::ui::testing::findItem(same, QStringLiteral("google-hours-google"));
    ASSERT_TRUE(google);
    // U+2066 opens a left-to-right isolate and U+2069 closes it; without them the two times could
    // swap places in right-to-left text.
    EXPECT_EQ(google->property("text").toString(), QStringLiteral("\u206610:00\u201314:00\u2069"));
    EXPECT_FALSE(view.find(QStringLiteral("google-hours-no-rows"))->isVisible());

    // With an empty list the placeholder becomes visible and takes its text from noClosedDays.
    // Items are looked up again after this second load rather than reused.
    ASSERT_TRUE(view.load(body, {560, 200}, Look{}, {{QStringLiteral("givenRows"), QVariantList()}}));
    QQuickItem* none = view.find(QStringLiteral("google-hours-no-rows"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->property("text").toString(), QStringLiteral("None"));
}

} // namespace
} // namespace brenvik
