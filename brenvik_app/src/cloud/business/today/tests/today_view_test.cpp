// The today figures' view over fixed answers: what shows for whom, the chips in their order, names as plain
// text, and a picture of each look.

#include "brenvik_app/src/cloud/business/today/today_figures.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"
#include "platform/testing/checkout_paths.h"

#include <QDateTime>
#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Stands in for the engine's front: each today() gives the same fixed answer, or fails when there
// is none.
class ViewTodayApi : public TodayApi {
public:
    explicit ViewTodayApi(std::optional<Json> answer)
        : _answer(std::move(answer)) {}
    QCoro::Task<Today> today() const override { return answer(_answer); }

private:
    // Static, with the answer taken by value, so the coroutine owns its copy and does not depend
    // on this object while it runs.
    static QCoro::Task<Today> answer(std::optional<Json> json) {
        // The co_return below makes this a coroutine, so the throw is kept in the task and comes
        // out where TodayFigures awaits it, as a failed load would.
        if (!json)
            throw platform::UserError(QStringLiteral("The business isn’t connected."));
        co_return Today::fromJson(*json);
    }
    std::optional<Json> _answer;
};

// Website comes before phone but has the smaller count, so the chips are in the right order only
// if they were sorted. The markup in a source and in a dish shows whether names stay plain text.
const char* const kBusyDay = R"({
    "name": "Bakery", "currency": "£", "status": {"open_now": true},
    "orders": {"count": 7, "waiting": 2, "needs_look": 1, "takings": 123.45,
               "hours": [0,0,0,0,0,0,0,0,1,2,0,1,3,0,0,0,0,0,0,0,0,0,0,0],
               "sources": {"website": 3, "phone": 4, "<b>fax</b>": 1},
               "top": [{"name": "<b>Pie</b>", "qty": 3}, {"name": "Tart", "qty": 2}]},
    "bookings": {"count": 2, "guests": 6, "next": {"time": "19:30", "name": "Ava", "guests": 4}}})";

// TodayApi::make is shared by the whole program, so the fixture keeps the old factory and puts it
// back after each test.
class TodayViewTest : public ::testing::Test {
protected:
    void SetUp() override { _make = TodayApi::make; }
    void TearDown() override {
        // The view goes before the figures, because its QML holds a plain pointer to them.
        harness.reset();
        figures.reset();
        TodayApi::make = _make;
    }
    // Builds figures and view anew, so one test may call it several times with other rights or
    // looks. It returns false when the load doesn't end or the QML doesn't load, hence the
    // ASSERT_TRUE around each call.
    bool show(std::optional<Json> answer, bool sales, const QString& wording = QStringLiteral("en"),
              Look look = {}) {
        harness.reset();
        figures.reset();
        TodayApi::make = [answer](harlune::ui::AppModel*) { return std::make_unique<ViewTodayApi>(answer); };
        figures = std::make_unique<TodayFigures>();
        // Set before the engine, so that the first timer already starts on the test's timers and
        // the date text comes from the fixed clock.
        figures->useTimers(timers, clock);
        figures->setWording(wording);
        figures->setSalesAllowed(sales);
        // A null engine still starts a load: setEngine only returns early when a front exists, and
        // there is none yet.
        figures->setEngine(nullptr);
        // A failed load ends the wait as well, since loading() turns false on both outcomes.
        if (!QTest::qWaitFor([&] { return !figures->loading(); }, 5000))
            return false;
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        if (!harness->load(
                QStringLiteral("TodayFiguresPanel { width: 640; figures: shownFigures }"), {680, 560}, look,
                {{QStringLiteral("shownFigures"), QVariant::fromValue<QObject*>(figures.get())}})) {
            ADD_FAILURE() << harness->errors().toStdString();
            return false;
        }
        harness->grab();
        return true;
    }
    bool shown(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->root(), name) != nullptr;
    }
    // The pictures are written for people to look at and are not compared with anything; the test
    // only checks that saving works.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    // In January UK time equals UTC, so the figures see Friday, 12:30. The order of these members
    // matters: timers use the clock, figures use both and the view uses the figures, and members
    // are destroyed in reverse order.
    platform::ManualClock clock{QDateTime(QDate(2027, 1, 1), QTime(12, 30), Qt::UTC).toMSecsSinceEpoch()};
    platform::ClockTimers timers{clock};
    std::unique_ptr<TodayFigures> figures;
    std::unique_ptr<ViewHarness> harness;
    TodayApi::Factory _make;
};

TEST_F(TodayViewTest, KeyNumbersAndTakingsShowOnlyToPeopleWhoMaySeeSales) {
    ASSERT_TRUE(show(Json::parse(kBusyDay), true));
    EXPECT_TRUE(shown(QStringLiteral("today-key-numbers")));
    EXPECT_TRUE(shown(QStringLiteral("today-takings")));
    EXPECT_FALSE(shown(QStringLiteral("today-reload")));
    EXPECT_EQ(harness->property(QStringLiteral("today-date"), "text").toString(),
              QStringLiteral("Friday, 1 January 2027"));
    // The chips, largest first, in the flow's order; the name with markup is a plain text.
    QQuickItem* phone = harness->find(QStringLiteral("today-source-phone"));
    QQuickItem* website = harness->find(QStringLiteral("today-source-website"));
    QQuickItem* other = harness->find(QStringLiteral("today-source-<b>fax</b>"));
    ASSERT_TRUE(phone && website && other);
    // Phone has 4 orders, website 3 and the source with markup 1, so they must stand in that order
    // from the left.
    EXPECT_LT(phone->x(), website->x());
    EXPECT_LT(website->x(), other->x());
    savePicture(QStringLiteral("today_figures_light"));

    // The same answer without the right to see sales: the money goes, but the orders card stays.
    ASSERT_TRUE(show(Json::parse(kBusyDay), false));
    EXPECT_FALSE(shown(QStringLiteral("today-key-numbers")));
    EXPECT_FALSE(shown(QStringLiteral("today-takings")));
    EXPECT_TRUE(shown(QStringLiteral("today-orders")));
}

TEST_F(TodayViewTest, AFailedLoadShowsLoadAgainAndDashes) {
    // With no earlier answer to keep, the failure leaves nothing to show in the key numbers or the
    // sources.
    ASSERT_TRUE(show(std::nullopt, true));
    EXPECT_TRUE(shown(QStringLiteral("today-reload")));
    EXPECT_FALSE(shown(QStringLiteral("today-key-numbers")));
    EXPECT_FALSE(shown(QStringLiteral("today-sources")));
}

TEST_F(TodayViewTest, PicturesInDarkAndPersian) {
    ASSERT_TRUE(show(Json::parse(kBusyDay), true, QStringLiteral("en"), {.dark = true}));
    EXPECT_FALSE(harness->property(QStringLiteral("today-hour-bars"), "rightToLeft").toBool());
    savePicture(QStringLiteral("today_figures_dark"));
    ASSERT_TRUE(show(Json::parse(kBusyDay), true, QStringLiteral("faDigits"), {.dark = false, .rtl = true}));
    // The first of January must show the Persian digit one, which proves that the digits wording
    // reached the date.
    EXPECT_TRUE(harness->property(QStringLiteral("today-date"), "text").toString().contains(u'۱'));
    EXPECT_TRUE(harness->property(QStringLiteral("today-hour-bars"), "rightToLeft").toBool())
        << "the day runs from the right";
    savePicture(QStringLiteral("today_figures_fa_rtl"));
}

} // namespace
} // namespace brenvik
