#include "brenvik_app/src/cloud/business/google/google_performance_section.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "harlune_ui/theme/theme.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;

// The same id is spelled out in kPerfPath, so the two have to change together; otherwise the
// request counts and faults would watch another tenant's path.
const QString kPerfTenant = QStringLiteral("biz_bakery");
const QString kPerfPath = QStringLiteral("/api/t/biz_bakery/google-profile/performance");

class GooglePerformanceSection : public AccountViewTest {
protected:
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_owner"), kPerfTenant); }

    void lay(const Json& performance) {
        cloud->control("POST", QStringLiteral("/_standin/google-performance"),
                       Json{{"business", kPerfTenant.toStdString()}, {"performance", performance}});
    }
    // The section `width` wide over the session, once its first load is over.
    GooglePerformanceSectionState* showSection(qreal width = 520,
                                               const QString& wording = QStringLiteral("en"), Look look = {},
                                               const QString& tenant = kPerfTenant) {
        // The width fills %1 first; the second call then fills %2 and %3 in one pass, so a percent
        // sign in the wording could not be taken for a placeholder.
        const QString body =
            QStringLiteral("Flickable { anchors.fill: parent; contentHeight: view.implicitHeight "
                           "+ 40\n  GooglePerformanceSection { id: view; objectName: \"view\"; "
                           "x: 20; y: 20; width: %1; wording: \"%2\"; tenant: \"%3\" } }")
                .arg(width)
                .arg(wording, tenant);
        // The margin of 20 on either side makes the window 560 wide for a section of 520.
        // ASSERT_TRUE cannot be used in a function that returns a value, so callers have to assert
        // on the returned pointer.
        QQuickItem* root = harness->load(body, QSize(int(width) + 40, 1100), look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (!view)
            return nullptr;
        auto* state = view->property("state").value<GooglePerformanceSectionState*>();
        // The session comes last, after the QML has set wording and tenant, so the load waited for
        // below has both. If the 10 seconds run out, a failure is recorded but the state is still
        // returned.
        view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        EXPECT_TRUE(state && QTest::qWaitFor([&] { return !state->loading(); }, 10'000));
        harness->grab();
        return state;
    }
    QQuickItem* card(const char* label) {
        return item(QStringLiteral("google-metric-") + QLatin1String(label));
    }
    QString textIn(QQuickItem* within, const char* name) {
        QQuickItem* found = within ? harlune::ui::testing::findItem(within, QLatin1String(name)) : nullptr;
        return found ? found->property("text").toString() : QString();
    }
    // isVisible() also takes hidden ancestors into account. False means hidden or not found, so it
    // does not prove that the item exists.
    bool shownIn(QQuickItem* within, const char* name) {
        QQuickItem* found = within ? harlune::ui::testing::findItem(within, QLatin1String(name)) : nullptr;
        return found && found->isVisible();
    }
    // A series of one metric with the given days.
    static Json series(const char* metric, qint64 total, const Json& previous,
                       const Json& values = Json::array()) {
        // A null previous total means there are no earlier figures, unlike 0, which is a real
        // earlier count. An empty values list means no day-by-day figures.
        return Json{{"metric", metric}, {"total", total}, {"previous_total", previous}, {"values", values}};
    }
};

TEST_F(GooglePerformanceSection, ShowsTheFiveCardsFourToARowAt520AndTheViewsLine) {
    GooglePerformanceSectionState* state = showSection(520);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->shown(), QStringLiteral("figures"));
    // Exactly one request: setting wording, tenant and session one after another must not start a
    // load each.
    ASSERT_EQ(sent("GET", kPerfPath).size(), 1u);
    EXPECT_EQ(textOf(QStringLiteral("google-performance-title")),
              QStringLiteral("Your Google profile numbers"));
    // Both ends count: 8 to 28 February is 21 days and 1 to 7 March is 7, together 28.
    EXPECT_EQ(textOf(QStringLiteral("google-performance-period")),
              QStringLiteral("Last 28 days (Sat 8 Feb – Fri 7 Mar) · reported by Google"));

    // Four to a row, each (520 − 3 × 12) ÷ 4 wide; the fifth starts the second row.
    const char* labels[] = {"Calls", "Directions", "Website visits", "Bookings", "Food orders"};
    std::vector<QPointF> places;
    for (const char* label : labels) {
        QQuickItem* shown = card(label);
        ASSERT_TRUE(shown && shown->isVisible()) << label;
        EXPECT_DOUBLE_EQ(shown->width(), 121);
        places.push_back(shown->mapToScene(QPointF(0, 0)));
    }
    // One card and one gap: 121 + 12 = 133.
    EXPECT_DOUBLE_EQ(places[1].x() - places[0].x(), 133);
    EXPECT_DOUBLE_EQ(places[3].y(), places[0].y());
    EXPECT_DOUBLE_EQ(places[4].x(), places[0].x());
    EXPECT_GT(places[4].y(), places[0].y());

    // Bookings have no earlier figures; food orders are new after none.
    EXPECT_TRUE(shownIn(card("Bookings"), "metric-no-earlier"));
    EXPECT_FALSE(shownIn(card("Bookings"), "metric-change"));
    EXPECT_EQ(textIn(card("Food orders"), "change-text"), QStringLiteral("New"));
    EXPECT_FALSE(shownIn(card("Food orders"), "change-arrow"));

    const QVariantMap calls = state->cards().at(0).toMap();
    const GoogleFigures figures = GoogleFigures::fromAnswer(*state->data());
    EXPECT_EQ(calls.value(QStringLiteral("total")).toString(),
              QString::number(figures.cards[0].second.total));
    EXPECT_TRUE(shownIn(item(QStringLiteral("google-views")), "google-views-change"));
    EXPECT_EQ(textOf(QStringLiteral("google-views-seen")),
              QStringLiteral("Seen %1 times").arg(figures.views->total));
    EXPECT_EQ(textOf(QStringLiteral("google-views-detail")), QStringLiteral("(Search %1 · Maps %2)")
                                                                 .arg(figures.searchViews->total)
                                                                 .arg(figures.mapsViews->total));
}

TEST_F(GooglePerformanceSection, TwoToARowBelow520) {
    // At 20 below the limit the columns drop to two: (500 − 12) ÷ 2 = 244 a card, and the second
    // column begins 244 + 12 = 256 further right.
    GooglePerformanceSectionState* state = showSection(500);
    ASSERT_TRUE(state);
    QQuickItem* calls = card("Calls");
    QQuickItem* directions = card("Directions");
    QQuickItem* website = card("Website visits");
    ASSERT_TRUE(calls && directions && website);
    EXPECT_DOUBLE_EQ(calls->width(), 244);
    EXPECT_DOUBLE_EQ(directions->mapToScene({0, 0}).x() - calls->mapToScene({0, 0}).x(), 256);
    EXPECT_DOUBLE_EQ(website->mapToScene({0, 0}).x(), calls->mapToScene({0, 0}).x());
}

TEST_F(GooglePerformanceSection, ChangeMarkersTellRiseFallAndSameByColourAndArrow) {
    // One card for each direction: 3 after 2 is a rise of 1 ÷ 2 = 50%, 1 after 3 is a fall of 2 ÷
    // 3, rounded to 67%, and 5 after 5 is no change.
    lay(Json{{"start_date", "2025-03-01"},
             {"end_date", "2025-03-28"},
             {"series", Json::array({series("call_clicks", 3, 2), series("business_direction_requests", 1, 3),
                                     series("website_clicks", 5, 5),
                                     series("business_impressions_mobile_maps", 40, nullptr)})}});
    ASSERT_TRUE(showSection(520));
    QQuickItem* up = card("Calls");
    EXPECT_EQ(textIn(up, "change-text"), QStringLiteral("50%"));
    QQuickItem* upArrow = harlune::ui::testing::findItem(up, QStringLiteral("change-arrow"));
    ASSERT_TRUE(upArrow && upArrow->isVisible());
    // The percentage has no sign, so arrow and colour must tell the direction: unrotated for a
    // rise, turned by 180 degrees for a fall.
    EXPECT_EQ(upArrow->rotation(), 0);
    // The inks come from the loaded theme and not from literals, so the test checks the role of a
    // colour and survives a change of palette.
    const harlune::ui::HLColors colors = harness->theme()->colors();
    EXPECT_EQ(upArrow->property("color").value<QColor>(), colors.greenInk);
    EXPECT_EQ(
        harlune::ui::testing::findItem(up, QStringLiteral("change-text"))->property("color").value<QColor>(),
        colors.greenInk);

    QQuickItem* down = card("Directions");
    EXPECT_EQ(textIn(down, "change-text"), QStringLiteral("67%"));
    QQuickItem* downArrow = harlune::ui::testing::findItem(down, QStringLiteral("change-arrow"));
    ASSERT_TRUE(downArrow && downArrow->isVisible());
    EXPECT_EQ(downArrow->rotation(), 180);
    EXPECT_EQ(downArrow->property("color").value<QColor>(), colors.redInk);

    EXPECT_EQ(textIn(card("Website visits"), "change-text"), QStringLiteral("No change"));
    EXPECT_FALSE(shownIn(card("Website visits"), "change-arrow"));
    EXPECT_EQ(harlune::ui::testing::findItem(card("Website visits"), QStringLiteral("change-text"))
                  ->property("color")
                  .value<QColor>(),
              colors.inkMuted);
    // Only the mobile Maps series: the views line counts no searches and shows no marker.
    EXPECT_EQ(textOf(QStringLiteral("google-views-seen")), QStringLiteral("Seen 40 times"));
    EXPECT_EQ(textOf(QStringLiteral("google-views-detail")), QStringLiteral("(Search 0 · Maps 40)"));
    EXPECT_FALSE(shownIn(item(QStringLiteral("google-views")), "google-views-change"));
    // No daily values anywhere: no day-by-day button.
    EXPECT_FALSE(shownNow(QStringLiteral("google-daily")));
}

TEST_F(GooglePerformanceSection, DayByDayShowsBarsNewestFirstForTheChosenMetric) {
    // The days are out of order and one value is a string: the section has to sort by date and
    // read "5" as the number 5.
    const Json values =
        Json::array({Json{{"date", "2025-03-01"}, {"value", 0}}, Json{{"date", "2025-03-03"}, {"value", 10}},
                     Json{{"date", "2025-03-02"}, {"value", "5"}}});
    // Two metrics with daily values give two chips, Calls and Seen. Seen has a single day, so the
    // chosen metric can be told by its number of rows, 1 against 3.
    lay(Json{{"start_date", "2025-03-01"},
             {"end_date", "2025-03-03"},
             {"series", Json::array({series("call_clicks", 15, 10, values),
                                     series("business_impressions_desktop_search", 0, 0,
                                            Json::array({Json{{"date", "2025-03-02"}, {"value", 0}}}))})}});
    GooglePerformanceSectionState* state = showSection(520);
    ASSERT_TRUE(state);
    EXPECT_FALSE(shownNow(QStringLiteral("google-daily-table")));
    ASSERT_TRUE(press(QStringLiteral("google-daily")));
    ASSERT_TRUE(waitShown(QStringLiteral("google-daily-table")));
    EXPECT_EQ(textOf(QStringLiteral("google-daily")), QStringLiteral("Hide day by day"));
    EXPECT_TRUE(shownNow(QStringLiteral("google-daily-Calls")));
    EXPECT_TRUE(shownNow(QStringLiteral("google-daily-Seen")));
    harness->grab();

    const char* dates[] = {"Mon 3 Mar", "Sun 2 Mar", "Sat 1 Mar"};
    const char* numbers[] = {"10", "5", "0"};
    // Bars are scaled to the largest day of the chosen metric: 10 ÷ 10, 5 ÷ 10 and 0 ÷ 10. A day
    // of zero keeps its row.
    const double fractions[] = {1.0, 0.5, 0.0};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        QQuickItem* line = item(QStringLiteral("google-daily-row-%1").arg(row));
        ASSERT_TRUE(line);
        EXPECT_EQ(textIn(line, "daily-date"), QLatin1String(dates[row]));
        EXPECT_EQ(textIn(line, "daily-value"), QLatin1String(numbers[row]));
        QQuickItem* bar = harlune::ui::testing::findItem(line, QStringLiteral("daily-bar"));
        ASSERT_TRUE(bar && bar->parentItem());
        EXPECT_NEAR(bar->width(), bar->parentItem()->width() * fractions[row], 0.01);
        EXPECT_EQ(bar->height(), 8);
    }
    // The views are all zero: their bars stay empty.
    ASSERT_TRUE(press(QStringLiteral("google-daily-Seen")));
    // The row count falling from 3 to 1 tells that the other metric is in place; only then does
    // row 0 belong to Seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->dailyRows().size() == 1; }, 5000));
    harness->grab();
    QQuickItem* bar = harlune::ui::testing::findItem(item(QStringLiteral("google-daily-row-0")),
                                                     QStringLiteral("daily-bar"));
    ASSERT_TRUE(bar);
    // With a largest value of 0 there is nothing to divide by, so the width has to come out as 0
    // and not as an undefined fraction.
    EXPECT_EQ(bar->width(), 0);
    EXPECT_TRUE(state->dailyChips().at(1).toMap().value(QStringLiteral("selected")).toBool());
}

TEST_F(GooglePerformanceSection, ACloudFailureShowsItsMessageAndRetryLoadsAgain) {
    platform::testing::CloudStandin::Fault refusal;
    refusal.method = "GET";
    refusal.path = kPerfPath;
    refusal.kind = platform::testing::CloudStandin::FaultKind::answer;
    refusal.status = 503;
    refusal.body =
        R"({"error":{"code":"google_unavailable","message":"Google is not answering right now."}})";
    // Only one matching request is refused, so the retry further down reaches the ordinary answer
    // without the fault having to be taken away.
    refusal.count = 1;
    cloud->fault(refusal);
    GooglePerformanceSectionState* state = showSection(520);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->shown(), QStringLiteral("error"));
    EXPECT_EQ(textOf(QStringLiteral("google-performance-error")),
              QStringLiteral("Google is not answering right now."));
    EXPECT_FALSE(shownNow(QStringLiteral("google-performance-figures")));
    // Nothing has been loaded yet, so the period has no dates to name.
    EXPECT_EQ(textOf(QStringLiteral("google-performance-period")),
              QStringLiteral("Last 28 days · reported by Google"));

    ASSERT_TRUE(press(QStringLiteral("google-performance-retry")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->shown() == u"figures"; }, 10'000));
    EXPECT_EQ(state->error(), QString());
    EXPECT_EQ(sent("GET", kPerfPath).size(), 2u);

    // A failed reload keeps the last answer but shows the error in place of the figures.
    platform::testing::CloudStandin::Fault broken;
    broken.method = "GET";
    broken.path = kPerfPath;
    // No message is laid down for this fault, so the check below asks for some error text and not
    // for its wording.
    broken.kind = platform::testing::CloudStandin::FaultKind::html502;
    broken.count = 1;
    cloud->fault(broken);
    state->load();
    // load() has to raise loading() before it returns, or this wait would end at once and the
    // checks would see the state from before the reload.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->loading(); }, 10'000));
    EXPECT_EQ(state->shown(), QStringLiteral("error"));
    EXPECT_FALSE(state->error().isEmpty());
    EXPECT_TRUE(state->data().has_value());
    EXPECT_TRUE(state->periodText().contains(QStringLiteral("Fri 7 Mar")));
}

TEST_F(GooglePerformanceSection, MalformedFiguresAreShownSafely) {
    struct Case {
        const char* name;
        Json answer;
        const char* shown;
    };
    // The date holds tags and U+202E, which overrides the direction of the text after it, and the
    // value is no number. The answer still counts as figures.
    const Json markup = series("call_clicks", 7, 3,
                               Json::array({Json{{"date", "<b>\u202Eevil</b>"}, {"value", "<i>1</i>"}}}));
    // Totals run from 0 to 999, so the winner among the repeats can be recognised by its number;
    // values is a string here instead of a list.
    Json thousand = Json::array();
    for (int i = 0; i < 1000; ++i)
        thousand.push_back(Json{{"metric", "call_clicks"}, {"total", i}, {"values", "none"}});
    // A series that is missing or no list counts as empty, while a single series is enough for
    // figures even when its metric has no card.
    const Case cases[] = {
        {"series is no list", Json{{"series", "not a list"}, {"start_date", 7}}, "empty"},
        {"no series at all", Json::object(), "empty"},
        {"only other metrics", Json{{"series", Json::array({series("business_conversations", 3, 1)})}},
         "figures"},
        {"markup and bidi controls", Json{{"series", Json::array({markup})}}, "figures"},
        {"a thousand repeats of one metric", Json{{"series", thousand}}, "figures"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        lay(item.answer);
        GooglePerformanceSectionState* state = showSection(520);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->shown(), QLatin1String(item.shown));
        EXPECT_EQ(state->error(), QString());
    }
    // Daily values only for a metric without a card: no day-by-day view with nothing to show.
    lay(Json{{"series", Json::array({series("business_conversations", 3, 1,
                                            Json::array({Json{{"date", "2025-03-02"}, {"value", 2}}}))})}});
    ASSERT_TRUE(showSection(520));
    EXPECT_FALSE(shownNow(QStringLiteral("google-daily")));
    EXPECT_TRUE(shownNow(QStringLiteral("google-performance-note")));
    // Of a thousand repeats of one metric the last wins.
    lay(Json{{"series", thousand}});
    ASSERT_TRUE(showSection(520));
    EXPECT_EQ(textIn(card("Calls"), "metric-total"), QStringLiteral("999"));
    // A start date of the wrong type is shown as its text.
    lay(Json{{"start_date", 7}, {"end_date", nullptr}, {"series", Json::array()}});
    GooglePerformanceSectionState* state = showSection(520);
    ASSERT_TRUE(state);
    // The null end date becomes empty text, while the dash and brackets stay.
    EXPECT_EQ(state->periodText(), QStringLiteral("Last 28 days (7 – ) · reported by Google"));
    EXPECT_EQ(textOf(QStringLiteral("google-performance-empty")),
              QStringLiteral("Google has not reported figures for the last 28 days."));
}

TEST_F(GooglePerformanceSection, TheTenantIsOnePathSegment) {
    // An unencoded "?" would begin the query and "#" a fragment that is not sent, so the request
    // would end at "biz bakery" and miss the rest of the path.
    GooglePerformanceSectionState* state =
        showSection(520, QStringLiteral("en"), {}, QStringLiteral("biz bakery?#x"));
    ASSERT_TRUE(state);
    // The stand-in records the decoded path: "?" and "#" reached it inside the tenant's segment, so they
    // went out encoded.
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz bakery?#x/google-profile/performance")).size(), 1u);
    EXPECT_EQ(state->error(), QStringLiteral("That wasn't found."));
    EXPECT_EQ(state->shown(), QStringLiteral("error"));
}

TEST_F(GooglePerformanceSection, PicturesInLightDarkAndPersian) {
    struct Shot {
        const char* name;
        const char* wording;
        Look look;
    };
    for (const Shot& shot : {Shot{"google-performance-light", "en", Look{}},
                             Shot{"google-performance-dark", "en", Look{true, false}},
                             Shot{"google-performance-fa", "faDigits", Look{false, true}}}) {
        SCOPED_TRACE(shot.name);
        GooglePerformanceSectionState* state = showSection(520, QLatin1String(shot.wording), shot.look);
        ASSERT_TRUE(state);
        // Opened through the state and not by a press, so that the day rows are in each picture.
        state->toggleDaily();
        harness->grab();
        if (QLatin1String(shot.wording) == u"faDigits") {
            EXPECT_EQ(textOf(QStringLiteral("google-performance-title")),
                      QStringLiteral("آمار نمایهٔ گوگل شما"));
            EXPECT_TRUE(textOf(QStringLiteral("google-views-seen")).contains(u'۱'));
            // Day rows keep Latin digits.
            EXPECT_EQ(textIn(item(QStringLiteral("google-daily-row-0")), "daily-value"),
                      state->dailyRows().at(0).toMap().value(QStringLiteral("value")).toString());
            EXPECT_FALSE(textIn(item(QStringLiteral("google-daily-row-0")), "daily-value").contains(u'۰'));
        }
        savePicture(QLatin1String(shot.name));
    }
}

} // namespace
} // namespace brenvik
