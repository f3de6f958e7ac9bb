// The pay pages drawn offscreen: the rules form's fields by their keys, the example following the typing, a
// save giving the rules or the error line; the day's pay page over the stand-in; pictures of both in light,
// dark and Persian right to left.

#include "brenvik_app/src/cloud/deliveries/tests/pages_double.h"
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_page_state.h"
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_rules_form.h"
#include "brenvik_app/src/cloud/drivers/tests/drivers_fixture.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using drivers_testing::Look;
using platform::testing::runTask;

// In each band, miles is the furthest distance its pence cover: with the typed bands of the first
// test, 1.5 miles falls in the 2-mile band. The 1000-mile band is the form's further amount and
// not a row, so these three bands show as two rows and one amount.
const char* const kPayViewRules = R"({"enabled": true, "hourly_pence": 1000, "daily_pence": 0,
    "per_delivery_pence": 150, "per_mile_pence": 40, "minimum_pence": 300, "mode": "distance", "postcodes": {},
    "bands": [{"miles": 1.0, "pence": 50}, {"miles": 3.0, "pence": 120}, {"miles": 1000.0, "pence": 200}]})";

// Either helper loads one page named view through the harness, and the other helpers then find
// fields by key in whatever was loaded last. A test that shows a second page should drop pointers
// it took from the first.
class DriverPayView : public drivers_testing::DriversTest {
protected:
    // The rules go in as the theRules property and are not pasted into the QML, so the quotes in
    // their JSON need no escaping. The page is 40 shorter than the window: 1360 in the default
    // 1400, tall enough for the whole form in one picture.
    QQuickItem* showRules(const QString& rules, const QString& wording = QStringLiteral("en"), Look look = {},
                          QSize size = {760, 1400}) {
        QQuickItem* root = harness->load(
            QStringLiteral("DriverPayRulesPage { objectName: \"view\"; width: parent.width; height: %2; "
                           "wording: \"%1\"; rules: theRules }")
                .arg(wording)
                .arg(size.height() - 40),
            size, look, {{QStringLiteral("theRules"), rules}});
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so can't be
        // used in a function that returns a pointer. Callers assert on the result themselves.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return harness->find(QStringLiteral("view"));
    }
    // Loads the day's pay page on the fixture's session, which stays the fixture's own. With
    // withPages the page also gets the pages double, which is appended as a second QML object; a
    // test that presses pay-edit needs it, as the form is opened through it.
    QQuickItem* showPay(const QString& wording = QStringLiteral("en"), Look look = {},
                        bool withPages = false) {
        // The three texts go to a single arg call, which fills all the places in one pass. Chained
        // calls would search the inserted QML again and could replace a percent mark inside it.
        QQuickItem* root = harness->load(
            QStringLiteral("DriverPayPage { objectName: \"view\"; width: parent.width; height: 860; "
                           "wording: \"%1\"; session: theSession; tenant: \"biz_bakery\"; %2 }\n%3")
                .arg(wording, withPages ? QStringLiteral("pages: pagesDouble") : QString(),
                     withPages ? deliveries_page_testing::pagesDoubleQml() : QString()),
            {760, 900}, look, {{QStringLiteral("theSession"), QVariant::fromValue<QObject*>(session.get())}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return harness->find(QStringLiteral("view"));
    }
    // Empties the field before typing, so the new text replaces the old: a saved 3 retyped as 1
    // must read 1. The ASSERT ends only this helper, and the calling test carries on with its next
    // line.
    void retype(const QString& name, const QString& text) {
        ASSERT_TRUE(waitShown(name)) << name.toStdString();
        QQuickItem* field = item(name);
        field->setProperty("text", QString());
        harlune::ui::testing::typeInto(harness->window(), field, text);
    }
    // A missing item counts as disabled, so a test that expects false first waits for the row the
    // button belongs to.
    bool enabledOf(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
};

// One form is carried through the whole test, from empty rules to saved bands, so each step builds
// on the fields typed before it.
TEST_F(DriverPayView, TypingFollowsWithTheExampleAndSaveGivesTheRules) {
    QQuickItem* view = showRules(QStringLiteral("{}"));
    ASSERT_TRUE(view);
    for (const char* key : {"pay-hourly", "pay-daily", "pay-per-delivery", "pay-per-mile", "pay-minimum",
                            "pay-mode", "pay-save"})
        EXPECT_TRUE(shownNow(QLatin1String(key))) << key;
    // The zone button belongs to another mode than the one empty rules start in, and no error
    // shows before a save has failed.
    EXPECT_FALSE(shownNow(QStringLiteral("pay-add-zone")));
    EXPECT_FALSE(shownNow(QStringLiteral("pay-error")));
    retype(QStringLiteral("pay-hourly"), QStringLiteral("10"));
    retype(QStringLiteral("pay-per-delivery"), QStringLiteral("1.50"));
    retype(QStringLiteral("pay-per-mile"), QStringLiteral("0.40"));
    retype(QStringLiteral("pay-minimum"), QStringLiteral("3"));
    // The minimum works per delivery: 150 + 1.5 × 40 = 210 pence is under 300, so each counts as
    // 300. Then 6 × 300 + 4 × 1000 = 5800. Without the minimum it would be 5260, so this also
    // shows that the minimum is applied.
    EXPECT_EQ(textOf(QStringLiteral("pay-example")),
              QStringLiteral("For example: 4 hours on duty and 6 deliveries of 1.5 miles = £58.00"));

    ASSERT_TRUE(press(QStringLiteral("segment-distance")));
    ASSERT_TRUE(press(QStringLiteral("pay-add-band")));
    ASSERT_TRUE(waitShown(QStringLiteral("pay-band-0")));
    // The only row can't be removed; the button comes alive once a second row exists.
    EXPECT_FALSE(enabledOf(QStringLiteral("pay-band-remove-0")));
    retype(QStringLiteral("pay-band-0"), QStringLiteral("2"));
    retype(QStringLiteral("pay-band-pay-0"), QStringLiteral("2"));
    retype(QStringLiteral("pay-further"), QStringLiteral("1"));
    // This second row is left blank on purpose. The example still works with it there, and the
    // save below leaves it out.
    ASSERT_TRUE(press(QStringLiteral("pay-add-band")));
    ASSERT_TRUE(waitShown(QStringLiteral("pay-band-1")));
    EXPECT_TRUE(enabledOf(QStringLiteral("pay-band-remove-0")));
    // The 2-mile band's extra: (200 + 150 + 60) × 6 + 4000.
    EXPECT_EQ(textOf(QStringLiteral("pay-example")),
              QStringLiteral("For example: 4 hours on duty and 6 deliveries of 1.5 miles = £64.60"));

    // The spy must be in place before the press, since it records only what is emitted after it is
    // made.
    QSignalSpy done(view, SIGNAL(done(QVariant)));
    ASSERT_TRUE(press(QStringLiteral("pay-save")));
    ASSERT_EQ(done.size(), 1);
    const Json rules = *platform::parseJson(done[0][0].toString());
    EXPECT_EQ(rules["mode"], "distance");
    // The blank row is gone, and the further amount of £1 has become a closing band of 1000 miles.
    // Amounts typed in pounds come out as whole pence, 2 as 200.
    EXPECT_EQ(rules["bands"].dump(), R"([{"miles":2.0,"pence":200},{"miles":1000.0,"pence":100}])");
    EXPECT_EQ(rules["hourly_pence"], 1000);
}

TEST_F(DriverPayView, AFailedSaveShowsTheErrorUntilTheNextFailure) {
    QQuickItem* view = showRules(QString::fromLatin1(kPayViewRules));
    ASSERT_TRUE(view);
    // Saved bands reopen as rows, the further one as its amount.
    EXPECT_EQ(textOf(QStringLiteral("pay-band-0")), QStringLiteral("1"));
    // Distances reopen without needless decimals, 3.0 as 3, while money has two places, 1000 pence
    // as 10.00.
    EXPECT_EQ(textOf(QStringLiteral("pay-band-1")), QStringLiteral("3"));
    EXPECT_EQ(textOf(QStringLiteral("pay-further")), QStringLiteral("2.00"));
    EXPECT_EQ(textOf(QStringLiteral("pay-hourly")), QStringLiteral("10.00"));
    // Both rows now say 1 mile. Equal distances break the rising order just as falling ones do, so
    // the example goes blank at once, while the error waits for a save.
    retype(QStringLiteral("pay-band-1"), QStringLiteral("1"));
    EXPECT_EQ(textOf(QStringLiteral("pay-example")), QString());
    QSignalSpy done(view, SIGNAL(done(QVariant)));
    ASSERT_TRUE(press(QStringLiteral("pay-save")));
    ASSERT_TRUE(waitShown(QStringLiteral("pay-error")));
    EXPECT_EQ(textOf(QStringLiteral("pay-error")),
              QStringLiteral("Distances go up row by row, in miles (like 1, then 2, then 3)."));
    // Typing a fix leaves the error until the next save.
    retype(QStringLiteral("pay-band-1"), QStringLiteral("3"));
    EXPECT_TRUE(shownNow(QStringLiteral("pay-error")));
    // The refused save must give nothing: the count is still 0 here and reaches 1 only with the
    // corrected save.
    EXPECT_EQ(done.size(), 0);
    ASSERT_TRUE(press(QStringLiteral("pay-save")));
    EXPECT_EQ(done.size(), 1);
}

// Follows the whole round: open the form through the pages double, save, send the rules to the
// server, then show them on the pay page.
TEST_F(DriverPayView, SetPayRulesOpensTheFormAndStoresWhatItGives) {
    readyManager();
    ASSERT_TRUE(showPay(QStringLiteral("en"), {}, true));
    ASSERT_TRUE(waitShown(QStringLiteral("pay-heading")));
    // The heading may be on screen while the day is still loading, so its text is read only once
    // the loading sign has gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNow(QStringLiteral("pay-loading")); }, 10'000));
    EXPECT_EQ(textOf(QStringLiteral("pay-heading")),
              QStringLiteral("Driver pay not set yet: drivers’ earnings show £0.00"));
    ASSERT_TRUE(press(QStringLiteral("pay-edit")));
    const QVariantList opened = harness->property(QStringLiteral("pages-double"), "opened").toList();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toMap().value(QStringLiteral("title")), QStringLiteral("Driver pay rules"));
    QQuickItem* page = item(QStringLiteral("driver-pay-rules-page"));
    ASSERT_TRUE(page);
    // The form object is driven directly here; typing into its fields is covered by the tests
    // above.
    auto* form = page->property("form").value<DriverPayRulesForm*>();
    ASSERT_TRUE(form);
    form->setHourly(QStringLiteral("12"));
    form->save();
    ASSERT_TRUE(waitShown(QStringLiteral("pay-saved")));
    EXPECT_EQ(textOf(QStringLiteral("pay-saved")), QStringLiteral("Driver pay rules saved."));
    EXPECT_EQ(textOf(QStringLiteral("pay-heading")), QStringLiteral("Driver pay"));
    EXPECT_EQ(textOf(QStringLiteral("pay-summary")), QStringLiteral("Pay: £12.00/hour."));
    const std::vector<Json> puts = sent("PUT", QStringLiteral("/api/t/biz_bakery/drivers/pay"));
    ASSERT_EQ(puts.size(), 1u);
    // The 12 typed as pounds travels as 1200 pence, and the single PUT shows that one save sends
    // one request.
    EXPECT_EQ(puts[0]["body"]["hourly_pence"], 1200);
    EXPECT_TRUE(item(QStringLiteral("pay-edit"))->isEnabled());
}

TEST_F(DriverPayView, TheDatePickerChoosesTheDayShown) {
    readyManager();
    QQuickItem* pay = showPay();
    ASSERT_TRUE(pay);
    auto* state = pay->property("state").value<DriverPayPageState*>();
    ASSERT_TRUE(state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->loading(); }, 10'000));
    EXPECT_EQ(textOf(QStringLiteral("pay-day")), state->dayText());
    // The first day of the shown month, unless that is the day shown already.
    const QDate shown = state->day();
    // Either choice differs from the shown day and stays in its month, so its cell is on the
    // picker without turning a page. From 2 January it picks the 1st, and from the 1st it picks
    // the 2nd.
    const QDate chosen = shown.day() == 1 ? shown.addDays(1) : QDate(shown.year(), shown.month(), 1);
    ASSERT_TRUE(press(QStringLiteral("pay-day")));
    // The cell's key has no leading zeros: 1 January 2027 is pay-day-2027-1-1.
    const QString cell =
        QStringLiteral("pay-day-%1-%2-%3").arg(chosen.year()).arg(chosen.month()).arg(chosen.day());
    ASSERT_TRUE(press(cell)) << cell.toStdString();
    // Waits for the request as well as for the state, because picked can turn true before the new
    // GET has been recorded. A query that isn't empty tells that GET from the first load.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return state->picked() &&
                   !sent("GET", QStringLiteral("/api/t/biz_bakery/drivers/pay")).back()["query"].empty();
        },
        10'000));
    EXPECT_EQ(state->day(), chosen);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz_bakery/drivers/pay")).back()["query"],
              (Json{{"day", chosen.toString(Qt::ISODate).toStdString()}}));
    EXPECT_EQ(textOf(QStringLiteral("pay-day")), state->dayText());
}

struct PayViewLook {
    const char* name = "";
    const char* wording = "en";
    Look look{};
};

// In Look the first flag is dark and the second right to left. The name ends up in the picture's
// name, so two rows with the same name would share one picture.
const PayViewLook kPayViewLooks[] = {
    {"light", "en", Look{}}, {"dark", "en", Look{true, false}}, {"persian", "fa", Look{false, true}}};

TEST_F(DriverPayView, PicturesOfBothPages) {
    readyManager();
    RequestOptions options;
    options.body = Json::parse(kPayViewRules);
    runTask(session->api().send(QByteArrayLiteral("PUT"), QStringLiteral("/api/t/biz_bakery/drivers/pay"),
                                std::move(options)));
    // Today comes from the cloud's clock in UTC and not from the machine's, so the pictures don't
    // depend on the date of the run.
    const QString today = QDateTime::fromMSecsSinceEpoch(cloud->now(), Qt::UTC).date().toString(Qt::ISODate);
    control("POST", QStringLiteral("/_standin/drivers/pay"),
            Json{{"business", "biz_bakery"},
                 {"day", today.toStdString()},
                 {"drivers",
                  Json::parse(R"([{"name": "Cole Courier", "shifts": [{"started_at": "2027-01-02T09:00:00Z",
                     "seconds": 9000}], "drops": [{"delivered_at": "2027-01-02T09:40:00Z", "postcode": "NN1 4AB",
                     "miles": 2.4}, {"delivered_at": "2027-01-02T10:40:00Z", "postcode": "NN2 1AA"}]}])")}});
    // Each look loads the pay page, then the rules page in its place. The wait for the driver's
    // total comes before the picture, which would otherwise catch the page still loading. Of the
    // two drops, one has no miles, so both kinds are drawn.
    for (const PayViewLook& each : kPayViewLooks) {
        QQuickItem* pay = showPay(QLatin1String(each.wording), each.look);
        ASSERT_TRUE(pay) << each.name;
        ASSERT_TRUE(waitShown(QStringLiteral("pay-total-Cole Courier"))) << each.name;
        EXPECT_TRUE(shownNow(QStringLiteral("pay-day")));
        EXPECT_TRUE(shownNow(QStringLiteral("pay-edit")));
        EXPECT_FALSE(shownNow(QStringLiteral("pay-error")));
        savePicture(QStringLiteral("driver_pay_") + QLatin1String(each.name));
        ASSERT_TRUE(showRules(QString::fromLatin1(kPayViewRules), QLatin1String(each.wording), each.look));
        ASSERT_TRUE(waitShown(QStringLiteral("pay-example")));
        savePicture(QStringLiteral("driver_pay_rules_") + QLatin1String(each.name));
    }
}

} // namespace
} // namespace brenvik
