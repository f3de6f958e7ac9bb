// The today dashboard's figures: the texts of the key numbers, cards and chips, the UK date, the hour bars,
// and the loading every 20 seconds on a manual clock against the engine behind the cloud stand-in.

#include "brenvik_app/src/cloud/business/today/today_figures.h"

#include "brenvik_app/src/cloud/business/deleting/order_source_kind.h"
#include "brenvik_app/src/cloud/business/tests/shared_engine_test.h"
#include "brenvik_app/src/cloud/business/today/hour_bars.h"
#include "brenvik_app/src/cloud/business/today/today_words.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace brenvik {
namespace {

// A front that answers what the test holds at the time of the call, or fails when it holds nothing.
class FixedTodayApi : public TodayApi {
public:
    // Wraps the answer in a holder of its own, for tests that never change it.
    explicit FixedTodayApi(std::optional<Json> answer)
        : _shared(std::make_shared<std::optional<Json>>(std::move(answer))) {}
    // Shares the holder with the test, which can swap or empty the answer between loads without
    // replacing the api object.
    explicit FixedTodayApi(std::shared_ptr<std::optional<Json>> shared)
        : _shared(std::move(shared)) {}
    QCoro::Task<Today> today() const override { return answer(*_shared); }

private:
    // Takes the answer by value, so a load already under way keeps its own copy when the test
    // changes the holder.
    static QCoro::Task<Today> answer(std::optional<Json> json) {
        // Thrown inside the coroutine, so the error is kept in the task and reaches whoever awaits
        // it, not the caller of today().
        if (!json)
            throw platform::UserError(QStringLiteral("The business isn’t connected."));
        co_return Today::fromJson(*json);
    }
    std::shared_ptr<std::optional<Json>> _shared;
};

// The api factory is a static shared by the whole process. It is saved before and put back after
// each test, so a fixed answer does not leak into later tests that rely on the usual factory.
class TodayFiguresTexts : public ::testing::Test {
protected:
    void SetUp() override { _make = TodayApi::make; }
    void TearDown() override { TodayApi::make = _make; }

    // Figures loaded from the answer, in the wording.
    std::unique_ptr<TodayFigures> figuresOf(const Json& answer, bool sales = true,
                                            const QString& wording = QStringLiteral("en")) {
        // The lambda holds its own copy of the answer, since the factory stays set after this
        // method returns.
        TodayApi::make = [answer](harlune::ui::AppModel*) { return std::make_unique<FixedTodayApi>(answer); };
        auto figures = std::make_unique<TodayFigures>();
        // Timers, wording and the sales right are set before setEngine, which starts the first
        // load.
        figures->useTimers(timers, clock);
        figures->setWording(wording);
        figures->setSalesAllowed(sales);
        figures->setEngine(nullptr);
        // Runs the event loop until the load ends, whether it succeeded or failed; callers that
        // expect figures check them themselves.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !figures->loading(); }, 5000));
        return figures;
    }

    // Declared before timers, which is built on it and so must be destroyed first. Figures from
    // figuresOf live in the test body and are gone before both.
    platform::ManualClock clock{QDateTime(QDate(2027, 1, 1), QTime(12, 30), Qt::UTC).toMSecsSinceEpoch()};
    platform::ClockTimers timers{clock};
    TodayApi::Factory _make;
};

// Starts from one answer that shows the key numbers and removes one condition at a time: the
// orders section, the right to see sales, and takings that are a number.
TEST_F(TodayFiguresTexts, KeyNumbersNeedSalesTakingsAndTheOrdersSection) {
    const auto figures = figuresOf(Json::parse(R"({"orders": {"count": 7, "takings": 123.45}})"));
    const QVariantMap numbers = figures->keyNumbers();
    EXPECT_TRUE(numbers.value("shown").toBool());
    EXPECT_EQ(numbers.value("sales").toString(), QStringLiteral("Today’s sales: £123.45"));
    EXPECT_EQ(numbers.value("orders").toString(), QStringLiteral("Orders: 7"));
    // 123.45 ÷ 7 is 17.6357…, rounded to the nearest penny.
    EXPECT_EQ(numbers.value("average").toString(), QStringLiteral("Average order: £17.64"));
    EXPECT_EQ(figures->ordersCard().value("takings").toString(), QStringLiteral("£123.45"));
    // Takes effect without another load, as the numbers are read again at once.
    figures->setOrdersShown(false);
    EXPECT_FALSE(figures->keyNumbers().value("shown").toBool());

    // Without the sales right the takings text is empty, while the number of orders stays visible.
    const auto withoutSales = figuresOf(Json::parse(R"({"orders": {"count": 7, "takings": 123.45}})"), false);
    EXPECT_FALSE(withoutSales->keyNumbers().value("shown").toBool());
    EXPECT_EQ(withoutSales->ordersCard().value("takings").toString(), QString());
    EXPECT_EQ(withoutSales->ordersCard().value("value").toString(), QStringLiteral("7"));

    // Takings sent as text are not read as a number, even when the text looks like one.
    const auto noTakings = figuresOf(Json::parse(R"({"orders": {"count": 7, "takings": "123.45"}})"));
    EXPECT_FALSE(noTakings->keyNumbers().value("shown").toBool());
}

// Zero orders must not lead to a division: sales still show £25.50 and the average is £0.00. A
// negative total carries its sign into the average, -5.50 ÷ 2 = -2.75, and 10 ÷ 3 is shown as
// 3.33.
TEST_F(TodayFiguresTexts, MoneyIsSignedAndTheAverageOfNoOrdersIsZero) {
    const struct {
        const char* name;
        const char* answer;
        const char* sales;
        const char* average;
    } cases[] = {
        {"noOrders", R"({"orders": {"count": 0, "takings": 25.5}})", "Today’s sales: £25.50",
         "Average order: £0.00"},
        {"negative", R"({"orders": {"count": 2, "takings": -5.5}})", "Today’s sales: -£5.50",
         "Average order: -£2.75"},
        {"otherSign", R"({"currency": "€", "orders": {"count": 3, "takings": 10}})", "Today’s sales: €10.00",
         "Average order: €3.33"},
    };
    for (const auto& item : cases) {
        const QVariantMap numbers = figuresOf(Json::parse(item.answer))->keyNumbers();
        EXPECT_EQ(numbers.value("sales").toString(), QString::fromUtf8(item.sales)) << item.name;
        EXPECT_EQ(numbers.value("average").toString(), QString::fromUtf8(item.average)) << item.name;
    }
    // The amount is in pence, and the sign goes before the currency symbol.
    EXPECT_EQ(signedMoney(-5, QStringLiteral("£")), QStringLiteral("-£0.05"));
    const QVariantMap persian = figuresOf(Json::parse(R"({"orders": {"count": 7, "takings": 123.45}})"), true,
                                          QStringLiteral("faDigits"))
                                    ->keyNumbers();
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the symbol and digits
    // in order inside the right-to-left sentence.
    EXPECT_EQ(persian.value("average").toString(),
              QStringLiteral("میانگین سفارش: ") + QChar(0x2066) + QStringLiteral("£۱۷٫۶۴") + QChar(0x2069));
}

// Phone leads with 7; website and justEat tie at 3 and website comes first. The unknown key
// survives unchanged in the object name, while its text and icon are those of the "other" kind.
TEST_F(TodayFiguresTexts, ChipsGoLargestFirstAndAnUnknownSourceIsOther) {
    const auto figures = figuresOf(
        Json::parse(R"({"orders": {"sources": {"website": 3, "phone": 7, "fax<b>": 1, "justEat": 3}}})"));
    QStringList names;
    QStringList texts;
    for (const QVariant& chip : figures->chips()) {
        names << chip.toMap().value("objectName").toString();
        texts << chip.toMap().value("text").toString();
    }
    EXPECT_EQ(names, (QStringList{"today-source-phone", "today-source-website", "today-source-justEat",
                                  "today-source-fax<b>"}));
    EXPECT_EQ(texts.last(), QStringLiteral("Other 1"));
    EXPECT_EQ(figures->chips().last().toMap().value("icon").toString(),
              QString::fromUtf16(OrderSourceKind::fromKey(QStringLiteral("other")).icon));
}

// The first half loads a null answer, which counts as a failure and leaves no earlier figures to
// fall back on, so the cards show a dash. The second half checks that zeros drop their part of a
// card instead of showing as 0.
TEST_F(TodayFiguresTexts, CardsShowDashesWithoutFiguresAndBadgesOnlyAboveZero) {
    const auto failed = figuresOf(Json());
    EXPECT_TRUE(failed->failed());
    EXPECT_FALSE(failed->busy());
    EXPECT_EQ(failed->ordersCard().value("value").toString(), QStringLiteral("–"));
    EXPECT_EQ(failed->bookingsCard().value("value").toString(), QStringLiteral("–"));

    const auto figures = figuresOf(Json::parse(R"({
        "orders": {"count": 4, "waiting": 2, "needs_look": 0, "top": [{"name": "<i>Pie</i>", "qty": 3}]},
        "bookings": {"count": 2, "guests": 0, "next": {"time": "19:30", "name": "Ava", "guests": 0}}})"));
    const QVariantList badges = figures->ordersCard().value("badges").toList();
    // Two orders wait and none needs a look, so the single badge is the one for new orders.
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(badges[0].toMap().value("text").toString(), QStringLiteral("2 new"));
    // The markup in the dish name comes through as plain characters, neither removed nor escaped
    // here.
    EXPECT_EQ(figures->ordersCard().value("top").toString(), QStringLiteral("<i>Pie</i> ×3"));
    EXPECT_EQ(figures->bookingsCard().value("guests").toString(), QString());
    // With 0 guests the line ends after the name, without a trailing separator.
    EXPECT_EQ(figures->bookingsCard().value("next").toString(), QStringLiteral("19:30 · Ava"));
}

// Walks one object through success, failure and recovery by changing the shared answer between
// loads.
TEST_F(TodayFiguresTexts, AFailedLoadKeepsTheLastFiguresAndTheNextTickTriesAgain) {
    auto answer = std::make_shared<std::optional<Json>>(Json::parse(R"({"orders": {"count": 3}})"));
    TodayApi::make = [answer](harlune::ui::AppModel*) { return std::make_unique<FixedTodayApi>(answer); };
    TodayFigures figures;
    figures.useTimers(timers, clock);
    figures.setEngine(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !figures.loading(); }, 5000));
    EXPECT_EQ(figures.ordersCard().value("value").toString(), QStringLiteral("3"));
    // An empty holder makes the next load throw.
    answer->reset();
    figures.reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !figures.loading(); }, 5000));
    EXPECT_TRUE(figures.failed());
    EXPECT_FALSE(figures.busy());
    // The failed flag is up, yet the card still shows the 3 of the earlier load.
    EXPECT_EQ(figures.ordersCard().value("value").toString(), QStringLiteral("3"));
    *answer = Json::parse(R"({"orders": {"count": 4}})");
    // Moving the clock does not run anything by itself; fireDue runs the timers that have come
    // due.
    clock.advance(TodayFigures::kInterval);
    timers.fireDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !figures.loading(); }, 5000));
    EXPECT_FALSE(figures.failed());
    EXPECT_EQ(figures.ordersCard().value("value").toString(), QStringLiteral("4"));
}

// Sets the machine's zone to one ahead of the UK, so code that used local time would give the
// wrong day or hour in several cases.
TEST(TodayDate, IsTheUkDateWhateverTheMachinesZone) {
    // A null result means the variable was not set, which the end of the test needs to know to
    // restore it properly.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Tehran");
    // Makes the C library read the changed TZ; without it the old zone could stay in force.
    tzset();
    const struct {
        const char* name;
        QDateTime at;
        const char* text;
        int hour;
    } cases[] = {
        // Tehran is already on 1 July; the UK (summer time) still on 30 June.
        {"summerEvening", QDateTime(QDate(2027, 6, 30), QTime(22, 30), Qt::UTC), "Wednesday, 30 June 2027",
         23},
        // Past midnight in summer time though still 30 June in UTC.
        {"summerMidnight", QDateTime(QDate(2027, 6, 30), QTime(23, 30), Qt::UTC), "Thursday, 1 July 2027", 0},
        {"winterEvening", QDateTime(QDate(2027, 1, 5), QTime(23, 30), Qt::UTC), "Tuesday, 5 January 2027",
         23},
        // The last hour before summer time starts (01:00 UTC on 28 March 2027) and the first in it.
        {"beforeTheChange", QDateTime(QDate(2027, 3, 28), QTime(0, 59), Qt::UTC), "Sunday, 28 March 2027", 0},
        {"afterTheChange", QDateTime(QDate(2027, 3, 28), QTime(1, 0), Qt::UTC), "Sunday, 28 March 2027", 2},
    };
    // Cases go in as UTC instants. 22:30 UTC on 30 June is 23:30 in the UK, and 23:30 UTC is
    // already 00:30 on 1 July. On 28 March 00:59 UTC is hour 0 and 01:00 UTC is hour 2, as the
    // clocks skip hour 1.
    for (const auto& item : cases) {
        EXPECT_EQ(todayDateText(QStringLiteral("en"), item.at.toMSecsSinceEpoch()),
                  QString::fromUtf8(item.text))
            << item.name;
        EXPECT_EQ(ukHourOf(item.at.toMSecsSinceEpoch()), item.hour) << item.name;
    }
    EXPECT_TRUE(todayDateText(QStringLiteral("faDigits"), cases[0].at.toMSecsSinceEpoch()).contains(u'۱'));
    // Unset and empty are different states, so a variable that was absent is removed again instead
    // of being set to an empty text.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// A full day of 24 zeros with the given hours filled in. The hour is used directly as an index and
// must be 0 to 23; if one is given twice the later count stays.
QList<qint64> hoursWith(std::initializer_list<std::pair<int, qint64>> orders) {
    QList<qint64> counts(24, 0);
    for (const auto& [hour, count] : orders)
        counts[hour] = count;
    return counts;
}

TEST(HourBarsWindow, SpansEightToTwentyAndStretchesToTheDaysOrders) {
    using Window = std::optional<std::pair<int, int>>;
    // Orders outside the usual span stretch it on both sides; those at 12 and 13 below lie inside
    // it and leave 8 to 20.
    EXPECT_EQ(HourBars::window(hoursWith({{6, 1}, {23, 2}})), (Window{{6, 23}}));
    EXPECT_EQ(HourBars::window(hoursWith({{12, 1}, {13, 4}})), (Window{{8, 20}}));
    // A day without orders ends at 22, not at 20 as a day with midday orders does.
    EXPECT_EQ(HourBars::window(hoursWith({})), (Window{{8, 22}}));
    // Both a short and a long list give no window, even though their hours have orders.
    EXPECT_EQ(HourBars::window(QList<qint64>(23, 1)), Window());
    EXPECT_EQ(HourBars::window(QList<qint64>(30, 1)), Window());
}

TEST(HourBarsPaint, HeightsFollowTheLargestCountAndTheCurrentHourIsFullAmber) {
    // In a height of 34 the scaled part is 30: a count equal to the scale gives 30 + 4 = 34, and 1
    // of 4 gives 7.5 + 4 = 11.5.
    EXPECT_DOUBLE_EQ(HourBars::barHeight(0, 5, 34), 2);
    EXPECT_DOUBLE_EQ(HourBars::barHeight(5, 5, 34), 34);
    EXPECT_DOUBLE_EQ(HourBars::barHeight(1, 4, 34), 30.0 / 4 + 4);
    const QColor line(Qt::gray);
    // Repeats the value of kAmber, which the header does not expose, so the two must change
    // together.
    const QColor amber = QColor::fromRgba(0xFFF2A93Bu);

    // Only the current hour has orders: one full-height bar in the accent, the rest stubs.
    const auto only = HourBars::bars({0, 3, 0}, 1, QSizeF(30, 34), line);
    ASSERT_EQ(only.size(), 3u);
    EXPECT_DOUBLE_EQ(only[1].rect.height(), 34);
    EXPECT_EQ(only[1].color, amber);
    EXPECT_DOUBLE_EQ(only[0].rect.height(), 2);
    EXPECT_EQ(only[0].color, line);
    // Each bar starts 18 % into its slot, is 64 % wide and stands on the bottom edge.
    EXPECT_DOUBLE_EQ(only[1].rect.left(), 10 + 1.8);
    EXPECT_DOUBLE_EQ(only[1].rect.width(), 6.4);
    EXPECT_DOUBLE_EQ(only[0].rect.bottom(), 34);

    // No orders at all: every bar 2 high; the current hour still in full amber.
    const auto none = HourBars::bars({0, 0, 0}, 2, QSizeF(30, 34), line);
    for (const auto& bar : none)
        EXPECT_DOUBLE_EQ(bar.rect.height(), 2);
    EXPECT_EQ(none[2].color, amber);
    // With -1 no bar is the current hour, so both take the paler amber.
    const auto paler = HourBars::bars({2, 4}, -1, QSizeF(20, 34), line);
    // QColor stores alpha as an integer, so 0.45 comes back slightly off and needs the tolerance.
    EXPECT_NEAR(paler[0].color.alphaF(), 0.45, 0.01);
    EXPECT_DOUBLE_EQ(paler[0].rect.height(), 30.0 * 2 / 4 + 4);

    // Right to left the first hour stands in the rightmost slot and the last in the leftmost.
    const auto mirrored = HourBars::bars({1, 0, 3}, 0, QSizeF(30, 34), line, true);
    // Three slots of 10 each: index 0 moves to place 2, so it starts at 20 + 1.8. The bars are
    // still listed by hour, with mirrored[0] the first.
    EXPECT_DOUBLE_EQ(mirrored[0].rect.left(), 20 + 1.8);
    EXPECT_EQ(mirrored[0].color, amber);
    EXPECT_DOUBLE_EQ(mirrored[2].rect.left(), 1.8);
    EXPECT_DOUBLE_EQ(mirrored[2].rect.height(), 34);
}

// The loading rhythm against the real engine behind the cloud stand-in.
class TodayFiguresPolling : public business_testing::SharedEngineTest {
protected:
    // Clears the engine's switches and its record of sent requests, so a silent engine or old
    // counts do not reach a later test that uses it.
    void TearDown() override {
        engine->clearSwitches();
        engine->clearSent();
    }
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
};

// Counts loads on two sides: loadsStarted for what the figures began and sentCount for what
// reached the engine. Time moves by hand, so the rhythm is checked without waiting for it.
TEST_F(TodayFiguresPolling, LoadsAtOnceThenEveryTwentySecondsAndNeverTwoAtOnce) {
    // The counts below are absolute, so they must start from an empty record.
    engine->clearSent();
    TodayFigures figures;
    figures.useTimers(timers, clock);
    figures.setEngine(model.get());
    // The load begins inside setEngine, before the event loop runs.
    EXPECT_EQ(figures.loadsStarted(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !figures.loading(); }, 20000));
    ASSERT_TRUE(figures.today());
    EXPECT_FALSE(figures.failed());
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.today")), 1);

    // One second short of the interval nothing starts; the next second completes the 20 and starts
    // the second load.
    clock.advance(std::chrono::seconds(19));
    timers.fireDue();
    EXPECT_EQ(figures.loadsStarted(), 1);
    clock.advance(std::chrono::seconds(1));
    timers.fireDue();
    EXPECT_EQ(figures.loadsStarted(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !figures.loading(); }, 20000));
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.today")), 2);

    // An engine that does not answer: ticks and taps while the load hangs start nothing more.
    engine->setSilent(true);
    clock.advance(std::chrono::seconds(20));
    timers.fireDue();
    EXPECT_TRUE(figures.loading());
    // The third load starts as usual and then hangs, as no answer comes.
    EXPECT_EQ(figures.loadsStarted(), 3);
    // This tick and the reload both meet a load in progress and are dropped, so the count stays at
    // 3.
    clock.advance(std::chrono::seconds(20));
    timers.fireDue();
    figures.reload();
    EXPECT_EQ(figures.loadsStarted(), 3);
    // The request may leave only once the event loop runs, so its arrival is waited for before the
    // count is checked.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return engine->sentCount(QStringLiteral("business.today")) == 3; }, 5000));
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.today")), 3);
    // The timer goes on regardless.
    EXPECT_EQ(timers.activeCount(), 1);
}

// Uses the factory as it stands, without a fixed answer, and a null engine, so the load ends as
// failed. The timer is active all the same, which leaves something for the destructor to cancel.
TEST(TodayFiguresLifetime, ClosingCancelsTheTimer) {
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    {
        // The inner scope destroys the figures while the timers and the clock live on, so what
        // remains active can be counted afterwards.
        TodayFigures figures;
        figures.useTimers(timers, clock);
        figures.setEngine(nullptr);
        EXPECT_EQ(timers.activeCount(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !figures.loading(); }, 5000));
        EXPECT_TRUE(figures.failed());
    }
    EXPECT_EQ(timers.activeCount(), 0);
    // Two intervals pass after the figures are gone; a timer left behind would come due here and
    // call into a destroyed object.
    clock.advance(std::chrono::seconds(40));
    timers.fireDue();
}

} // namespace
} // namespace brenvik
