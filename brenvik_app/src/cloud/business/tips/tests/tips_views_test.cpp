// The staff tips page, its allocation dialog and the tip records page over a real cloud session on the
// stand-in: the keyed controls show where they should and act on the page; a picture of each look (light,
// dark, Persian right to left) for a person to check.

#include "brenvik_app/src/cloud/business/tips/my_tip_records_page.h"
#include "brenvik_app/src/cloud/business/tips/staff_tips_page.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"

#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {
namespace tips_view_cases {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using session_testing::SessionTest;

// Source 7 has 500 staff and 250 service pence, which the allocation dialog shows as £7.50; source
// 8 is refunded in full and gets no allocate button. In allocation a1 the share of w1 has no
// payment date and that of w2 has one, so the record-paid button is expected for w1 alone. The
// percentage is held in hundredths: 1250 shows as 12.5.
const Json kViewTips{
    {"business", "biz_bakery"},
    {"available", true},
    {"policy", "Card tips are shared equally by everyone on shift."},
    {"config", Json{{"enabled", true},
                    {"mode", "percent"},
                    {"value", 1250},
                    {"minimum_guests", 6},
                    {"optional", true},
                    {"staff_tips", true},
                    {"contexts", Json::array({"table", "booking"})}}},
    {"workers",
     Json::array({Json{{"id", "w1"}, {"name", "Ann Archer"}}, Json{{"id", "w2"}, {"name", "Bo Brown"}}})},
    {"records", Json::array({Json{{"worker", "acct_owner"},
                                  {"pence", 420},
                                  {"shift", "Friday dinner"},
                                  {"paid_at", "2026-03-06T22:00:00Z"},
                                  {"method", "hours"},
                                  {"worker_paid_at", nullptr},
                                  {"rationale", "Minutes on the rota."},
                                  {"policy", "Shared by hours."},
                                  {"received_pence", 2400}}})},
    {"cash_due", Json::array({Json{{"id", "o5"}, {"runtime_id", 41}, {"total_cash_pence", 2350}}})},
    {"daily", Json::array({Json{{"day", "2026-03-06"}, {"received_pence", 3150}}})},
    {"sources",
     Json::array(
         {Json{{"id", 7}, {"paid_at", "2026-03-06T21:00:00Z"}, {"staff_pence", 500}, {"service_pence", 250}},
          Json{{"id", 8},
               {"paid_at", "2026-03-06T20:00:00Z"},
               {"staff_pence", 300},
               {"refunded_pence", 300}}})},
    {"allocations",
     Json::array(
         {Json{{"id", "a1"},
               {"shift", "Thursday lunch"},
               {"received_pence", 900},
               {"currency", "gbp"},
               {"method", "equal"},
               {"due_by", "2026-04-30"},
               {"shares",
                Json::array({Json{{"id", "w1"}, {"name", "Ann Archer"}, {"pence", 450}, {"paid_at", nullptr}},
                             Json{{"id", "w2"},
                                  {"name", "Bo Brown"},
                                  {"pence", 450},
                                  {"paid_at", "2026-03-10T09:00:00Z"}}})}}})}};

// Shows one view at a time over the fixture's session. A test calls showTips or showFile first,
// since shown, enabledItem and savePicture work on the harness that showFile builds.
class TipsViewsTest : public SessionTest {
protected:
    void TearDown() override {
        // The view holds a plain pointer to the session, so it goes before the base class tears
        // down.
        harness.reset();
        SessionTest::TearDown();
    }
    // Loads a piece of QML in a new harness and returns the item named "page", so the body must
    // give its root that object name. A load that fails records the harness errors as a test
    // failure and returns null, which the caller has to check.
    QQuickItem* showFile(const QString& body, Look look, QSize size = {900, 1900}) {
        harness.reset();
        // Signing in is done once per test; later views in the same test reuse the session.
        if (!session)
            signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        if (!harness->load(body, size, look)) {
            ADD_FAILURE() << harness->errors().toStdString();
            return nullptr;
        }
        return harness->find(QStringLiteral("page"));
    }
    StaffTipsPageState* showTips(const QString& wording, Look look) {
        cloud->control("POST", QStringLiteral("/_standin/staff-tips"), kViewTips);
        QQuickItem* item = showFile(
            QStringLiteral(
                "TipsStaffPage { objectName: \"page\"; width: parent.width; height: 1860; wording: \"%1\" }")
                .arg(wording),
            look);
        if (!item)
            return nullptr;
        // The state is read before the tenant and session are set, and the wait below follows that
        // same object until loaded() holds.
        auto* state = item->property("state").value<StaffTipsPageState*>();
        item->setProperty("tenant", QStringLiteral("biz_bakery"));
        item->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        if (!state || !waitOn(*state, [&] { return state->loaded(); }))
            return nullptr;
        // Draws a frame once loading has ended, so the lookups that follow work on the loaded
        // page.
        harness->grab();
        return state;
    }
    bool shown(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->root(), name) != nullptr;
    }
    // False covers two cases, a control that is disabled and one that is not shown, so a false
    // result alone does not prove that the control is on the page.
    bool enabledItem(const QString& name) {
        QQuickItem* item = harlune::ui::testing::findShownItem(harness->root(), name);
        return item && item->isEnabled();
    }
    // The directory is made first because saving an image does not create it. A failed save fails
    // the test, but the picture itself is not compared with anything.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness;
};

// The steps build on one another without a press of Save: the charge is made required, then the
// switch is turned off, then the dialog is opened. Moving a step changes what the later checks
// see.
TEST_F(TipsViewsTest, AManagerSeesTheSettingsAndTheSectionsAndTheirControlsAct) {
    StaffTipsPageState* state = showTips(QStringLiteral("en"), {});
    ASSERT_TRUE(state);
    for (const char* name :
         {"tips-enabled", "tips-enabled-status", "tips-mode", "tips-value", "tips-minimum-guests",
          "charge-context-table", "charge-context-booking", "charge-context-collection",
          "charge-context-delivery", "charge-optional", "tips-policy", "tips-save", "tips-legal-duties",
          "tips-cash-received-o5", "tips-allocate-7", "tips-allocation-a1"})
        EXPECT_TRUE(shown(QString::fromLatin1(name))) << name;
    for (const char* name :
         {"tips-empty", "tips-not-available", "staff-tips-error", "tips-pager", "tips-allocate-8"})
        EXPECT_FALSE(shown(QString::fromLatin1(name))) << name;
    EXPECT_EQ(harness->property(QStringLiteral("tips-value"), "text").toString(), u"12.5");
    savePicture(QStringLiteral("staff-tips-light"));

    // Required: collection and delivery cannot be chosen.
    harness->click(QStringLiteral("charge-optional"));
    harness->grab();
    EXPECT_FALSE(state->optional());
    EXPECT_FALSE(enabledItem(QStringLiteral("charge-context-delivery")));
    // The page starts with table and booking chosen; this click takes booking out and leaves table
    // alone.
    harness->click(QStringLiteral("charge-context-booking"));
    EXPECT_EQ(state->contexts(), QStringList{QStringLiteral("table")});

    harness->click(QStringLiteral("tips-enabled"));
    harness->grab();
    // The expected status is the "off" text of the word table, a space, and then its "notSaved"
    // text, so a change to either wording must be made here too.
    EXPECT_EQ(harness->property(QStringLiteral("tips-enabled-status"), "text").toString(),
              u"Off. Switch on to choose a service charge and offer staff tips. Not saved yet: press Save.");
    EXPECT_FALSE(shown(QStringLiteral("charge-context-table")));

    // A captured payment can still be allocated while the switch is off.
    harness->click(QStringLiteral("tips-allocate-7"));
    harness->grab();
    ASSERT_TRUE(shown(QStringLiteral("tips-dialog")));
    EXPECT_EQ(harness->property(QStringLiteral("tip-allocation-title"), "text").toString(),
              u"Allocate £7.50 in full");
    // The confirm button waits for a worker: it is disabled while none is ticked and enabled after
    // w2 is clicked.
    EXPECT_FALSE(enabledItem(QStringLiteral("tips-dialog-yes")));
    harness->click(QStringLiteral("tip-worker-w2"));
    harness->grab();
    EXPECT_TRUE(enabledItem(QStringLiteral("tips-dialog-yes")));
    savePicture(QStringLiteral("staff-tips-allocation-light"));
    harness->click(QStringLiteral("tips-dialog-cancel"));
    harness->grab();
    EXPECT_FALSE(shown(QStringLiteral("tips-dialog")));
    // Cancelling must send nothing, even with a worker already ticked.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/t/biz_bakery/staff-tips/allocate")), 0);
}

TEST_F(TipsViewsTest, DarkAndPersianRightToLeftLooks) {
    ASSERT_TRUE(showTips(QStringLiteral("en"), {true, false}));
    savePicture(QStringLiteral("staff-tips-dark"));
    // The second call drops the dark view and builds a new page with its own state, so the pointer
    // used below has to come from this call.
    StaffTipsPageState* state = showTips(QStringLiteral("faDigits"), {false, true});
    ASSERT_TRUE(state);
    EXPECT_EQ(harness->property(QStringLiteral("staff-tips-title"), "text").toString(),
              u"انعام کارکنان و حق سرویس");
    savePicture(QStringLiteral("staff-tips-fa"));
    // The allocation's fold opens first.
    EXPECT_FALSE(shown(QStringLiteral("tips-record-paid-a1-w1")));
    harness->click(QStringLiteral("tips-allocation-a1"));
    // With the fold open, the button for w2 is still absent because that share already has a
    // payment date.
    EXPECT_FALSE(shown(QStringLiteral("tips-record-paid-a1-w2")));
    harness->click(QStringLiteral("tips-record-paid-a1-w1"));
    harness->grab();
    EXPECT_TRUE(shown(QStringLiteral("tips-reference")));
    EXPECT_EQ(state->dialog(), u"paid");
    savePicture(QStringLiteral("staff-tips-record-paid-fa"));
}

TEST_F(TipsViewsTest, TheRecordsPageShowsEachRecordFoldAndTheMoreButton) {
    // Set once before the loop, so the three looks read the same stored records.
    cloud->control("POST", QStringLiteral("/_standin/my-staff-tips"),
                   Json{{"account", "acct_owner"},
                        {"generate", 2000},
                        {"totals", Json::array({Json{{"business_name", "Olivia's Bakery"},
                                                     {"month", "2026-03"},
                                                     {"received_pence", 120000},
                                                     {"currency", "gbp"}}})}});
    // The first flag of a look goes with the dark picture and the second with the Persian
    // right-to-left one; the empty look is the light one.
    const struct {
        const char* wording;
        Look look;
        const char* picture;
    } looks[] = {{"en", {}, "tip-records-light"},
                 {"en", {true, false}, "tip-records-dark"},
                 {"fa", {false, true}, "tip-records-fa"}};
    for (const auto& one : looks) {
        SCOPED_TRACE(one.picture);
        QQuickItem* item = showFile(
            QStringLiteral(
                "TipsRecordsPage { objectName: \"page\"; width: parent.width; height: 960; wording: \"%1\" }")
                .arg(QString::fromLatin1(one.wording)),
            one.look, {900, 1000});
        // Stops at the first look that does not load, as the next lines dereference the item.
        ASSERT_TRUE(item);
        auto* state = item->property("state").value<MyTipRecordsPageState*>();
        ASSERT_TRUE(state);
        item->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        // Both parts are needed: the count shows that the records have arrived, and the loading
        // flag that the page has settled before the row and the button are looked up.
        ASSERT_TRUE(waitOn(*state, [&] { return state->recordCount() == 2000 && !state->loading(); }));
        harness->grab();
        EXPECT_TRUE(shown(QStringLiteral("tip-record-rec_1")));
        EXPECT_TRUE(shown(QStringLiteral("tip-records-more")));
        EXPECT_FALSE(shown(QStringLiteral("tip-records-empty")));
        // The row is clicked just before the picture is taken, after the checks on the closed
        // list.
        harness->click(QStringLiteral("tip-record-rec_1"));
        savePicture(QString::fromLatin1(one.picture));
    }
}

} // namespace tips_view_cases
} // namespace
} // namespace brenvik
