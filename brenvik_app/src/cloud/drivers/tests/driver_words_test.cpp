/*
 * Pins the exact English and Persian texts that describe a driver: minutes, last seen, duty,
 * delivery counts, arrival times and the step in a run. The tests fill an overview or a way by
 * hand, pass a wording and, where age matters, a fixed now, then compare the whole line. Rounding,
 * ages and steps run from tables of cases, while lines joined from several parts have tests of
 * their own. No window, server or real clock is involved, and no test depends on another.
 */
#include "brenvik_app/src/cloud/drivers/feed/driver_words.h"
#include "brenvik_app/src/cloud/drivers/feed/drivers_feed.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

// The text has no offset, so Qt reads it as local time, like the duty times below. That keeps
// expected clock times such as 10:00, two hours earlier, the same in whatever zone the tests run.
const QDateTime kWordsNow = QDateTime::fromString(QStringLiteral("2027-01-02T12:00:00"), Qt::ISODate);

// Deliveries keep the order of the states and get ids from 1 up, so the one at index 1 has id 2.
// The arrival test relies on this.
DriverOverview wordsOverview(std::vector<DeliveryState> states) {
    DriverOverview overview;
    overview.driver.id = QStringLiteral("a");
    qint64 id = 1;
    for (const DeliveryState state : states) {
        DriverDelivery each;
        each.delivery.id = id++;
        each.state = state;
        overview.deliveries.push_back(each);
    }
    return overview;
}

struct WordsMinutesCase {
    const char* name = "";
    qint64 seconds = 0;
    const char* english = "";
};

class DriverWordsMinutesTest : public ::testing::TestWithParam<WordsMinutesCase> {};

// A started minute counts in full: 60 seconds is 1 minute, 61 is already 2. Zero is lifted to 1,
// so the text never says 0 min.
TEST_P(DriverWordsMinutesTest, AboutMinutesRoundUpToAtLeastOne) {
    EXPECT_EQ(DriverWords::aboutMinutes(std::chrono::seconds(GetParam().seconds), QStringLiteral("en")),
              QString::fromUtf8(GetParam().english));
}

INSTANTIATE_TEST_SUITE_P(Seconds, DriverWordsMinutesTest,
                         ::testing::Values(WordsMinutesCase{"Zero", 0, "about 1 min"},
                                           WordsMinutesCase{"FiftyNine", 59, "about 1 min"},
                                           WordsMinutesCase{"Sixty", 60, "about 1 min"},
                                           WordsMinutesCase{"SixtyOne", 61, "about 2 min"},
                                           WordsMinutesCase{"HalfHour", 1800, "about 30 min"}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(DriverWordsTest, PersianMinutesTakePersianDigits) {
    EXPECT_EQ(DriverWords::aboutMinutes(61s, QStringLiteral("fa")), QStringLiteral("حدود ۲ دقیقه"));
}

// A negative secondsAgo puts the position after now, as when a phone's clock runs ahead.
struct WordsSeenCase {
    const char* name = "";
    qint64 secondsAgo = 0;
    QString english{};
};

class DriverWordsSeenTest : public ::testing::TestWithParam<WordsSeenCase> {};

// With no duty times set, the seen part is the whole status line, so it can be compared alone.
TEST_P(DriverWordsSeenTest, SeenAgoReadsAsAPersonWould) {
    DriverOverview overview;
    overview.driver.position = LatLng{53.9, -1.0};
    overview.driver.positionAt = kWordsNow.addSecs(-GetParam().secondsAgo);
    EXPECT_EQ(overview.statusLine(QStringLiteral("en"), kWordsNow),
              QStringLiteral("seen ") + GetParam().english);
}

// The edges matter here: 30 seconds is still just now, but 45 reads as 1 min. At 3599 seconds it
// says 59 and not 60, so minutes here are not rounded up as in aboutMinutes. By 7200 seconds the
// age has given way to a clock time, and a future time reads as just now.
INSTANTIATE_TEST_SUITE_P(Ages, DriverWordsSeenTest,
                         ::testing::Values(WordsSeenCase{"ThirtySeconds", 30, QStringLiteral("just now")},
                                           WordsSeenCase{"FortyFiveSeconds", 45, QStringLiteral("1 min ago")},
                                           WordsSeenCase{"FiveMinutes", 300, QStringLiteral("5 min ago")},
                                           WordsSeenCase{"FiftyNineMinutes", 59 * 60 + 59,
                                                         QStringLiteral("59 min ago")},
                                           WordsSeenCase{"TwoHours", 7200, QStringLiteral("at 10:00")},
                                           WordsSeenCase{"InTheFuture", -600, QStringLiteral("just now")}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(DriverWordsTest, TheStatusLineNamesTheDutyTimesAndAMissingPosition) {
    DriverOverview overview;
    overview.driver.onDutySince = QDateTime::fromString(QStringLiteral("2027-01-02T09:05:00"), Qt::ISODate);
    overview.driver.until = QDateTime::fromString(QStringLiteral("2027-01-02T17:30:00"), Qt::ISODate);
    // Only the time is set and not the position itself, so even a time equal to now gives no
    // recent position.
    overview.driver.positionAt = kWordsNow;
    EXPECT_EQ(overview.statusLine(QStringLiteral("en"), kWordsNow),
              QStringLiteral("On duty since 09:05 · until 17:30 · no recent position"));
    // The Persian line changes the separators as well as the words and digits: a Persian comma
    // stands where English has the dot.
    EXPECT_EQ(overview.statusLine(QStringLiteral("faDigits"), kWordsNow),
              QStringLiteral(
                  "سر کار از ۰۹:۰۵ ، تا ۱۷:۳۰ ، موقعیت تازه‌ای نیست"));
}

TEST(DriverWordsTest, TheSummaryCountsOnTheWayWaitingAndDelivered) {
    using enum DeliveryState;
    // States are counted wherever they stand in the list, and a group with none is left out, so
    // waiting isn't mentioned here.
    EXPECT_EQ(
        wordsOverview({onTheWay, delivered, onTheWay, delivered, delivered}).summary(QStringLiteral("en")),
        QStringLiteral("2 on the way · 3 delivered"));
    // The order of the parts is fixed: on the way comes first even though the waiting delivery was
    // added first.
    EXPECT_EQ(wordsOverview({waiting, onTheWay}).summary(QStringLiteral("en")),
              QStringLiteral("1 on the way · 1 waiting"));
    EXPECT_EQ(wordsOverview({onTheWay, onTheWay, delivered}).summary(QStringLiteral("fa")),
              QStringLiteral("۲ در راه ، ۱ تحویل‌شده"));
    DriverOverview run = wordsOverview({});
    EXPECT_EQ(run.summary(QStringLiteral("en")), QStringLiteral("No deliveries on them"));
    // Without deliveries the stops of the run are counted instead; with neither, the line above
    // says there are none.
    run.driver.stops = {RunStop{}, RunStop{}, RunStop{}};
    EXPECT_EQ(run.summary(QStringLiteral("en")), QStringLiteral("3 on their run"));
}

TEST(DriverWordsTest, EtaLinesNameTheNextDropAndMarkAnEstimate) {
    DriverOverview overview = wordsOverview({DeliveryState::onTheWay, DeliveryState::waiting});
    overview.deliveries[1].delivery.address = QStringLiteral(" 4 Marlow Street ");
    overview.deliveries[1].delivery.postcode = QStringLiteral("YO1 7HH");
    EXPECT_TRUE(overview.etaLines(QStringLiteral("en")).isEmpty());
    // In order: time to the next drop, time back to the shop, the next delivery's id, and whether
    // the times are exact. Id 2 picks the second delivery, whose address is trimmed and joined to
    // its postcode. 301 seconds rounds up to 6 min.
    overview.eta = DriverEta{301s, 900s, Json(2), false};
    EXPECT_EQ(
        overview.etaLines(QStringLiteral("en")),
        (QStringList{QStringLiteral("Next drop: about 6 min · 4 Marlow Street, YO1 7HH (approximate)"),
                     QStringLiteral("Back at the shop after the last drop: about 15 min (approximate)")}));
    // A name takes the place of the address, and exact times lose their approximate mark.
    overview.deliveries[1].delivery.name = QStringLiteral("Ann");
    overview.eta->exact = true;
    EXPECT_EQ(overview.etaLines(QStringLiteral("en"))[0], QStringLiteral("Next drop: about 6 min · Ann"));
    // With no next drop only the way back is left, and it no longer speaks of a last drop.
    overview.eta = DriverEta{std::nullopt, 59s, std::nullopt, true};
    EXPECT_EQ(overview.etaLines(QStringLiteral("en")),
              QStringList{QStringLiteral("Back at the shop: about 1 min")});
}

// An empty line means there is no step to show, which is not the same as an empty text.
struct WordsStepCase {
    const char* name = "";
    DriverWay way{};
    QString wording{};
    std::optional<QString> line{};
};

class DriverWordsStepTest : public ::testing::TestWithParam<WordsStepCase> {};

TEST_P(DriverWordsStepTest, TheStepLineSaysWhereTheDriverIsInTheRun) {
    EXPECT_EQ(DriverWords::stepLine(GetParam().way, GetParam().wording), GetParam().line);
}

// The stop number is the current id's place among the orders: 8 in 7, 8, 9 is stop 2 of 3. An id
// that isn't there, or no current id, gives no line. Metres become miles in English, 1931 /
// 1609.344 ≈ 1.2, and kilometres in Persian, 800 as 0.8 and 30000 as plain 30. 290 seconds shows
// as 5 min, and a missing measure drops out with its separator.
INSTANTIATE_TEST_SUITE_P(
    Ways, DriverWordsStepTest,
    ::testing::Values(WordsStepCase{"ShortLeg", DriverWay{{7, 8}, 7, {}, 300, 800}, QStringLiteral("en"),
                                    QStringLiteral("Stop 1 of 2 — 0.5 mi, ~5 min")},
                      WordsStepCase{"SecondOfThree", DriverWay{{7, 8, 9}, 8, {}, 290, 1931},
                                    QStringLiteral("en"), QStringLiteral("Stop 2 of 3 — 1.2 mi, ~5 min")},
                      WordsStepCase{"NoMeasures", DriverWay{{7, 8}, 8, {}, std::nullopt, std::nullopt},
                                    QStringLiteral("en"), QStringLiteral("Stop 2 of 2")},
                      WordsStepCase{"LongPersian", DriverWay{{7}, 7, {}, std::nullopt, 30000},
                                    QStringLiteral("fa"), QStringLiteral("توقف ۱ از ۱ — ۳۰\u00a0کیلومتر")},
                      WordsStepCase{"ShortPersian", DriverWay{{7, 8}, 7, {}, 300, 800}, QStringLiteral("fa"),
                                    QStringLiteral("توقف ۱ از ۲ — ۰٫۸\u00a0کیلومتر، حدود ۵ دقیقه")},
                      WordsStepCase{"CurrentNotInOrders", DriverWay{{7, 8}, 9, {}, 300, 800},
                                    QStringLiteral("en"), std::nullopt},
                      WordsStepCase{"NoCurrent", DriverWay{{7, 8}, std::nullopt, {}, 300, 800},
                                    QStringLiteral("en"), std::nullopt}),
    [](const auto& named) { return std::string(named.param.name); });

} // namespace
} // namespace brenvik
