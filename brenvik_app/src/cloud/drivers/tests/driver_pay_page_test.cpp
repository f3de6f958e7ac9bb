#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/poll_while_visible.h"
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_page_state.h"
#include "brenvik_app/src/cloud/drivers/tests/drivers_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using drivers_testing::kDriversTenant;
using platform::testing::runTask;

const QString kPayPagePath = QStringLiteral("/api/t/biz_bakery/drivers/pay");

// £12.00 an hour, £1.50 a delivery and £1.00 extra in NN1; no other area has a price, which is
// what leaves a ZZ9 drop unpriced. The saving test also compares the reloaded rules with this
// text, so it spells out the zero and empty fields too.
const char* const kPayPostcodeRules = R"({"enabled": true, "hourly_pence": 1200, "daily_pence": 0,
    "per_delivery_pence": 150, "per_mile_pence": 0, "minimum_pence": 0, "mode": "postcode",
    "postcodes": {"NN1": 100}, "bands": []})";

// A local "HH:mm" of a UTC time, as the cards show it.
QString payLocalTime(const char* iso) {
    // The “Z” in the text makes the parsed time UTC; going through local time here lets the
    // expected cards hold in whatever time zone the tests run.
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODate)
        .toLocalTime()
        .toString(QStringLiteral("HH:mm"));
}

class DriverPayPageTest : public drivers_testing::DriversTest {
protected:
    void SetUp() override { readyManager(); }

    // The page state on the manager's session, its poll on the test's clock (or `own` for "now").
    std::unique_ptr<DriverPayPageState> makePage(const platform::Clock* own = nullptr) {
        auto state = std::make_unique<DriverPayPageState>();
        // Timers, session and tenant are set here but nothing is started, so a test can still lay
        // work or a fault before the first request. A clock passed as `own` is held by address and
        // has to outlive the state.
        state->useTimers(&timers, own ? own : &clock);
        state->setSessionObject(session.get());
        state->setTenant(kDriversTenant);
        return state;
    }
    // Runs the event loop until loading ends, and gives false after ten seconds, so callers assert
    // on it instead of hanging.
    static bool waitAnswer(DriverPayPageState& state) {
        return QTest::qWaitFor([&] { return !state.loading(); }, 10'000);
    }
    // Returns once the PUT is done, so the next GET sees the rules. It is itself a PUT to the pay
    // path: a test that counts saves, like the one expecting a single PUT, can't use it
    // beforehand.
    void putRules(const char* rules) {
        RequestOptions options;
        options.body = Json::parse(rules);
        runTask(session->api().send(QByteArrayLiteral("PUT"), kPayPagePath, std::move(options)));
    }
    // Today by the service's clock in UTC, which may differ from the day on the device's clock.
    QString standinToday() {
        return QDateTime::fromMSecsSinceEpoch(cloud->now(), Qt::UTC).date().toString(Qt::ISODate);
    }
    void layPay(Json drivers, const QString& day) {
        control(
            "POST", QStringLiteral("/_standin/drivers/pay"),
            Json{{"business", "biz_bakery"}, {"day", day.toStdString()}, {"drivers", std::move(drivers)}});
    }
    // Signed, so it compares with plain integer literals without a sign mismatch.
    qsizetype payGets() { return qsizetype(sent("GET", kPayPagePath).size()); }
};

TEST_F(DriverPayPageTest, NoRulesAndNoDriversShowTheNotSetHeading) {
    std::unique_ptr<DriverPayPageState> state = makePage();
    // Loading is true before start is called, so waitAnswer can't succeed before an answer has
    // come.
    EXPECT_TRUE(state->loading());
    // While loading the figures read from empty rules.
    EXPECT_EQ(state->summary(), QStringLiteral("No pay set."));
    state->start();
    ASSERT_TRUE(waitAnswer(*state));
    EXPECT_EQ(state->errorLine(), QString());
    EXPECT_EQ(state->heading(), QStringLiteral("Driver pay not set yet: drivers’ earnings show £0.00"));
    EXPECT_EQ(state->summary(), QStringLiteral("No pay set."));
    EXPECT_TRUE(state->ruleLines().isEmpty());
    EXPECT_EQ(state->cards()->count(), 0);
    const std::vector<Json> gets = sent("GET", kPayPagePath);
    ASSERT_EQ(gets.size(), 1u);
    // Not picked: no day is asked for.
    EXPECT_EQ(gets[0]["query"], Json::object());
}

TEST_F(DriverPayPageTest, CardsSpellOutEachDriversDay) {
    putRules(kPayPostcodeRules);
    layPay(Json::parse(R"([
        {"name": "Ann", "shifts": [{"started_at": "2027-01-02T09:00:00Z", "closed_at": "2027-01-02T09:59:00Z",
            "seconds": 3540}],
         "drops": [{"delivered_at": "2027-01-02T09:30:00Z", "postcode": "NN1 4AB", "miles": 1.25}]},
        {"name": "Ben", "shifts": [{"started_at": "2027-01-02T10:00:00Z", "seconds": 3570}]},
        {"name": "Cat", "shifts": [{"started_at": "2027-01-02T08:00:00Z", "closed_at": "2027-01-02T09:30:30Z",
            "seconds": 5430}],
         "drops": [{"delivered_at": "2027-01-02T08:45:00Z", "postcode": "ZZ9 9ZZ"}]}])"),
           standinToday());
    std::unique_ptr<DriverPayPageState> state = makePage();
    // Watches the card model through the load and the later change of wording, and aborts the run
    // if the model breaks the rules of Qt item models.
    QAbstractItemModelTester tester(state->cards(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    state->start();
    ASSERT_TRUE(waitAnswer(*state));
    EXPECT_EQ(state->heading(), QStringLiteral("Driver pay"));
    EXPECT_EQ(state->summary(), QStringLiteral("Pay: £12.00/hour, £1.50/delivery, by postcode zone."));
    EXPECT_EQ(state->ruleLines(), QStringList{QStringLiteral("NN1: £1.00 per delivery")});
    ASSERT_EQ(state->cards()->count(), 3);

    const QVariantMap ann = state->cards()->row(0);
    EXPECT_EQ(ann.value(QStringLiteral("totalKey")), QStringLiteral("pay-total-Ann"));
    // 59 min at £12 is £11.80; the drop pays 100 + 150.
    EXPECT_EQ(ann.value(QStringLiteral("total")), QStringLiteral("£14.30"));
    EXPECT_EQ(ann.value(QStringLiteral("summary")), QStringLiteral("1 delivery · 59 min on duty"));
    EXPECT_EQ(ann.value(QStringLiteral("split")),
              QStringLiteral("£11.80 for the hours + £2.50 for deliveries"));
    EXPECT_EQ(ann.value(QStringLiteral("review")), QString());
    EXPECT_EQ(ann.value(QStringLiteral("shifts")).toStringList(),
              QStringList{QStringLiteral("Shift ") + payLocalTime("2027-01-02T09:00:00Z") +
                          QStringLiteral("–") + payLocalTime("2027-01-02T09:59:00Z") +
                          QStringLiteral(" · 59 min")});
    // The 1.25 miles show as 1.3: one decimal, with the half rounded up.
    EXPECT_EQ(ann.value(QStringLiteral("drops")).toStringList(),
              QStringList{QStringLiteral("Delivered ") + payLocalTime("2027-01-02T09:30:00Z") +
                          QStringLiteral(" · NN1 4AB · 1.3 mi · £2.50")});

    // 59.5 minutes round to 1 h; an open shift ends "now".
    const QVariantMap ben = state->cards()->row(1);
    EXPECT_EQ(ben.value(QStringLiteral("summary")), QStringLiteral("0 deliveries · 1 h on duty"));
    EXPECT_EQ(ben.value(QStringLiteral("shifts")).toStringList(),
              QStringList{QStringLiteral("Shift ") + payLocalTime("2027-01-02T10:00:00Z") +
                          QStringLiteral("–now · 1 h")});
    EXPECT_TRUE(ben.value(QStringLiteral("drops")).toStringList().isEmpty());

    // 90.5 minutes round to 91; a drop outside the areas waits to be priced and has no miles.
    const QVariantMap cat = state->cards()->row(2);
    EXPECT_EQ(cat.value(QStringLiteral("summary")), QStringLiteral("1 delivery · 1 h 31 min on duty"));
    EXPECT_EQ(cat.value(QStringLiteral("review")),
              QStringLiteral("1 delivery still to be priced by the restaurant"));
    EXPECT_EQ(cat.value(QStringLiteral("drops")).toStringList(),
              QStringList{QStringLiteral("Delivered ") + payLocalTime("2027-01-02T08:45:00Z") +
                          QStringLiteral(" · ZZ9 9ZZ · not priced yet")});

    // In Persian the total has Persian digits and the lines their own words.
    state->setWording(QStringLiteral("fa"));
    // Rows are value copies, so the row is read again after the wording changes; `ben` above still
    // holds the English. His 3570 seconds at 1200 pence an hour come to 1190 pence, and either
    // decimal mark is accepted in “۱۱٫۹۰”.
    const QVariantMap persian = state->cards()->row(1);
    EXPECT_EQ(persian.value(QStringLiteral("summary")), QStringLiteral("0 تحویل ، 1 ساعت کشیک"));
    EXPECT_TRUE(persian.value(QStringLiteral("total")).toString().contains(QStringLiteral("۱۱٫۹۰")) ||
                persian.value(QStringLiteral("total")).toString().contains(QStringLiteral("۱۱.۹۰")))
        << persian.value(QStringLiteral("total")).toString().toStdString();
    EXPECT_TRUE(
        persian.value(QStringLiteral("shifts")).toStringList().value(0).contains(QStringLiteral("اکنون")));
}

TEST_F(DriverPayPageTest, TheDayFollowsAnswersUntilPicked) {
    // The device's "now" is days before the service's: the first answer moves the day.
    platform::ManualClock earlier(clock.nowMs() - 3 * 86'400'000LL);
    std::unique_ptr<DriverPayPageState> state = makePage(&earlier);
    const QDate deviceDay = state->day();
    state->start();
    ASSERT_TRUE(waitAnswer(*state));
    const QDate serviceDay = QDate::fromString(standinToday(), Qt::ISODate);
    EXPECT_EQ(state->day(), serviceDay);
    EXPECT_NE(state->day(), deviceDay);
    EXPECT_FALSE(state->picked());
    // The last day stays tied to the device's clock: one day past the device's day, even though
    // the answer has moved the shown day further on.
    EXPECT_EQ(state->lastDay(), deviceDay.addDays(1));

    const QDate chosen = serviceDay.addDays(-5);
    layPay(Json::parse(R"([{"name": "Ann"}])"), chosen.toString(Qt::ISODate));
    state->pick(chosen);
    EXPECT_TRUE(state->picked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->cards()->count() == 1; }, 10'000));
    runTask(state->refreshNow());
    EXPECT_EQ(state->day(), chosen);
    const std::vector<Json> gets = sent("GET", kPayPagePath);
    // One GET from start, one from pick and one from refreshNow. The first names no day, so the
    // loop below begins at the second.
    ASSERT_EQ(gets.size(), 3u);
    for (std::size_t i = 1; i < gets.size(); ++i)
        EXPECT_EQ(gets[i]["query"], (Json{{"day", chosen.toString(Qt::ISODate).toStdString()}}));
}

TEST_F(DriverPayPageTest, SavingDisablesEditThenReloadsBeforeTheMessage) {
    std::unique_ptr<DriverPayPageState> state = makePage();
    state->start();
    ASSERT_TRUE(waitAnswer(*state));
    QSignalSpy edits(state.get(), &DriverPayPageState::editRequested);
    state->edit();
    ASSERT_EQ(edits.size(), 1);
    // With no rules saved the form is opened with an empty object rather than with null.
    EXPECT_EQ(edits[0][0].toString(), QStringLiteral("{}"));

    Json heldWhenSaid;
    // Copies the held answer at the moment the message is sent. Reading it after the wait would
    // also pass if the reload came after the message.
    QObject::connect(state.get(), &DriverPayPageState::message, state.get(),
                     [&](const QString&) { heldWhenSaid = state->data().value_or(Json()); });
    QSignalSpy messages(state.get(), &DriverPayPageState::message);
    state->saveRules(QString::fromLatin1(kPayPostcodeRules));
    EXPECT_TRUE(state->saving());
    state->edit();
    EXPECT_EQ(edits.size(), 1) << "edit opens nothing while saving";
    ASSERT_TRUE(messages.wait(10'000));
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Driver pay rules saved."));
    EXPECT_EQ(heldWhenSaid["rules"], Json::parse(kPayPostcodeRules));
    EXPECT_FALSE(state->saving());
    const std::vector<Json> puts = sent("PUT", kPayPagePath);
    ASSERT_EQ(puts.size(), 1u);

    // A refused save shows the service's message and keeps the figures.
    state->saveRules(QStringLiteral(R"({"enabled": true, "hourly_pence": 0, "daily_pence": 0,
        "per_delivery_pence": 0, "per_mile_pence": 0, "minimum_pence": 0, "mode": "zones", "postcodes": {},
        "bands": []})"));
    // The mode “zones” is what the service refuses. The message count stays at one, from the first
    // save, and the heading still reads from the rules that save left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->saving(); }, 10'000));
    EXPECT_NE(state->errorLine(), QString());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(state->heading(), QStringLiteral("Driver pay"));
    // The next good refresh clears it.
    runTask(state->refreshNow());
    EXPECT_EQ(state->errorLine(), QString());
}

TEST_F(DriverPayPageTest, PollsOnlyWhileInFrontAndOnTop) {
    std::unique_ptr<DriverPayPageState> state = makePage();
    state->start();
    ASSERT_TRUE(waitAnswer(*state));
    ASSERT_EQ(payGets(), 1);
    // Moves the clock one full interval, fires what is due and waits for the total number of GETs,
    // counted from the start of the test, to reach `expected`.
    const auto tick = [&](qsizetype expected) {
        clock.advance(PollWhileVisible::every);
        timers.fireDue();
        return QTest::qWaitFor([&] { return payGets() == expected; }, 10'000);
    };
    EXPECT_TRUE(tick(2));
    // Another page on top: the tick does nothing, and coming back waits for the next one.
    state->setTopRoute(false);
    clock.advance(PollWhileVisible::every);
    timers.fireDue();
    state->setTopRoute(true);
    // A round trip on another path gives a wrongly sent pay request time to be recorded, so the
    // unchanged count below means something.
    runTask(session->api().send(QByteArrayLiteral("GET"), QStringLiteral("/api/me")));
    EXPECT_EQ(payGets(), 2);
    EXPECT_TRUE(tick(3));
    // In the background the tick does nothing; back in front it reloads at once.
    state->poll()->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(state->visible());
    clock.advance(PollWhileVisible::every);
    timers.fireDue();
    runTask(session->api().send(QByteArrayLiteral("GET"), QStringLiteral("/api/me")));
    EXPECT_EQ(payGets(), 3);
    state->poll()->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(QTest::qWaitFor([&] { return payGets() == 4; }, 10'000));
    // Closed: nothing more.
    state->dispose();
    clock.advance(PollWhileVisible::every);
    timers.fireDue();
    runTask(session->api().send(QByteArrayLiteral("GET"), QStringLiteral("/api/me")));
    EXPECT_EQ(payGets(), 4);
}

TEST_F(DriverPayPageTest, OnlyTheLatestRefreshStartedIsApplied) {
    layPay(Json::parse(R"([{"name": "Ann"}])"), standinToday());
    std::unique_ptr<DriverPayPageState> state = makePage();
    platform::testing::CloudStandin::Fault slow;
    slow.method = "GET";
    slow.path = kPayPagePath;
    slow.delay = std::chrono::milliseconds(1200);
    // The delay applies to one request, so the second refresh answers promptly and overtakes the
    // first.
    slow.count = 1;
    cloud->fault(slow);
    // The first, slow refresh asks for today (Ann's day); the second for a picked day without work.
    auto first = state->refreshNow();
    // The slow answer is on its way (the stand-in took the fault) before the second refresh starts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return cloud->control("GET", QStringLiteral("/_standin/faults"))["faults"].empty(); }, 10'000));
    const QDate other = QDate::fromString(standinToday(), Qt::ISODate).addDays(-1);
    state->pick(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->loading(); }, 10'000));
    // Ann's day would give one card, so zero shows that the picked day's answer is the one held.
    EXPECT_EQ(state->cards()->count(), 0);
    // Once the slow refresh is done, its answer has changed nothing.
    runTask(std::move(first));
    EXPECT_EQ(state->cards()->count(), 0);
    EXPECT_EQ(state->day(), other);
    EXPECT_EQ(state->errorLine(), QString());
}

} // namespace
} // namespace brenvik
