/*
 * Checks the words a ring shows and the list model behind its countdowns. The ringer_words
 * functions work from their arguments alone: a request or deadline, a wording and, for the
 * countdown, the current time. RingingRequests keeps state: setRequests fills it, tick tells it
 * the time, and setAnswering marks a row whose answer is on its way. What a row shows and whether
 * it can be answered follow from these together. Time comes from a fixed instant, so no test waits
 * for a real clock.
 */
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ringer_words.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ringing_requests.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/money.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

// The fixed "now" of this file. Deadlines and ticks are offsets from it, which makes the time left
// in each case plain subtraction.
constexpr qint64 nowMs = 1'700'000'000'000;

// A negative offset gives a moment that has already passed.
QDateTime msFromNow(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(nowMs + ms, Qt::UTC);
}

// Fills in just the id, kind and status. The other fields keep their defaults, so a test sets
// exactly the ones its expected text depends on.
MarketRequest requestOf(const QString& kind, const QString& id = QStringLiteral("mr_1")) {
    MarketRequest request;
    request.id = id;
    request.kind = kind;
    request.status = QStringLiteral("waiting");
    return request;
}

// Rounding up comes before the form is chosen: 64'200 ms becomes 65 s and reads 1:05, and
// 3'599'500 ms becomes 3600 s and so already takes the hour form. From an hour on the seconds are
// dropped, so 3725 s reads 1h 2m. Zero or less means the time is up. In this text "fa" keeps Latin
// digits and "faDigits" uses Persian ones.
TEST(RingerWords, TheTimeLeftIsRoundedUpToWholeSeconds) {
    const struct {
        // Empty stands for a request without a deadline, which shows no countdown at all.
        std::optional<qint64> leftMs;
        const char* wording;
        QString shown;
    } cases[] = {
        {std::nullopt, "en", QString()},
        {3'725'000, "en", QStringLiteral("1h 2m left")},
        {3'600'000, "en", QStringLiteral("1h 0m left")},
        // Half a second short of the hour still reads as the hour.
        {3'599'500, "en", QStringLiteral("1h 0m left")},
        {3'599'000, "en", QStringLiteral("59:59 left")},
        {65'000, "en", QStringLiteral("1:05 left")},
        {64'200, "en", QStringLiteral("1:05 left")},
        {9'000, "en", QStringLiteral("0:09 left")},
        // Part of a second is still time to answer.
        {500, "en", QStringLiteral("0:01 left")},
        {1, "en", QStringLiteral("0:01 left")},
        {0, "en", QStringLiteral("Time’s up")},
        {-5'000, "en", QStringLiteral("Time’s up")},
        {65'000, "fa", QStringLiteral("1:05 باقی‌مانده")},
        {65'000, "faDigits", QStringLiteral("۱:۰۵ باقی‌مانده")},
        {3'725'000, "fa", QStringLiteral("1 ساعت و 2 دقیقه باقی‌مانده")},
        {-1, "fa", QStringLiteral("مهلت تمام شد")},
    };
    for (const auto& row : cases) {
        // The row without a deadline is traced as -999'999, a number no other row uses.
        SCOPED_TRACE(row.leftMs.value_or(-999'999));
        // timeLeft takes a moment rather than a duration, so an offset of 65'000 is turned into
        // nowMs + 65'000 and passed along with nowMs.
        const std::optional<QDateTime> deadline =
            row.leftMs ? std::optional<QDateTime>(msFromNow(*row.leftMs)) : std::nullopt;
        EXPECT_EQ(ringer_words::timeLeft(deadline, nowMs, QString::fromLatin1(row.wording)), row.shown);
    }
}

// Exactly one request is named by its kind. Any other number is counted, including zero, and the
// kinds then play no part: an order and a booking read as "2 requests".
TEST(RingerWords, ThePageTitleNamesASingleRequestsKindAndCountsSeveral) {
    const struct {
        std::vector<QString> kinds;
        QString english;
        QString persian;
    } cases[] = {
        {{QStringLiteral("order")}, QStringLiteral("New order"), QStringLiteral("سفارش جدید")},
        {{QStringLiteral("booking")},
         QStringLiteral("Booking approval requested"),
         QStringLiteral("درخواست تأیید رزرو")},
        {{QStringLiteral("order_change")},
         QStringLiteral("Order change requested"),
         QStringLiteral("درخواست تغییر سفارش")},
        {{QStringLiteral("order"), QStringLiteral("booking")},
         QStringLiteral("2 requests"),
         QStringLiteral("2 درخواست")},
        {{}, QStringLiteral("0 requests"), QStringLiteral("0 درخواست")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.english.toStdString());
        std::vector<MarketRequest> requests;
        for (const QString& kind : row.kinds)
            requests.push_back(requestOf(kind));
        EXPECT_EQ(ringer_words::pageTitle(requests, QStringLiteral("en")), row.english);
        EXPECT_EQ(ringer_words::pageTitle(requests, QStringLiteral("fa")), row.persian);
    }
}

// The customer's name, if there is one, comes before the kind of order, joined by a middle dot in
// English and a Persian comma in Persian. An order with neither type nor address reads as a
// collection, while one with an address but no type is just "Order". A change adds its type as
// sent. The booking row is compared with bookingWhenText, so the date format may change there
// without touching this test.
TEST(RingerWords, ARequestsTitleSaysWhoAndWhatKindOfOrder) {
    MarketRequest counter = requestOf(QStringLiteral("order"));
    MarketRequest named = counter;
    named.customerName = QStringLiteral("Sara");
    MarketRequest addressed = counter;
    addressed.address = QStringLiteral("1 High St");
    MarketRequest change = requestOf(QStringLiteral("order_change"));
    change.type = QStringLiteral("delivery");
    MarketRequest booking = requestOf(QStringLiteral("booking"));
    booking.date = QStringLiteral("2027-01-04");
    booking.time = QStringLiteral("19:30");
    booking.guests = 2;
    const struct {
        // The rows refer to the requests above instead of copying them, so those must stay alive
        // as long as the table.
        const MarketRequest& request;
        const char* wording;
        QString title;
    } cases[] = {
        {counter, "en", QStringLiteral("Collection")},
        {named, "en", QStringLiteral("Sara · Collection")},
        {named, "fa", QStringLiteral("Sara ، تحویل حضوری")},
        {addressed, "en", QStringLiteral("Order")},
        {change, "en", QStringLiteral("Change request · delivery")},
        {booking, "en", bookingWhenText(QStringLiteral("en"), booking)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title.toStdString());
        EXPECT_EQ(ringer_words::requestTitle(row.request, QString::fromLatin1(row.wording)), row.title);
    }
}

// An empty payment label is not left out: it becomes "NOT PAID / check payment", so staff see that
// money may still be due. In Persian the total and the label are each put into Persian words
// before a Persian comma joins them.
TEST(RingerWords, TheMoneyLineAddsThePaymentForAllButBookings) {
    MarketRequest order = requestOf(QStringLiteral("order"));
    order.totalPence = 1250;
    order.currency = QStringLiteral("GBP");
    MarketRequest paid = order;
    paid.paymentLabel = QStringLiteral("Paid by card");
    // Copied from the order so that only the kind differs, which shows that it is the kind that
    // drops the payment.
    MarketRequest booking = order;
    booking.kind = QStringLiteral("booking");
    const QString total = moneyExact(1250, QStringLiteral("GBP"));
    EXPECT_EQ(ringer_words::moneyLine(order, QStringLiteral("en")),
              total + QStringLiteral(" · NOT PAID / check payment"));
    EXPECT_EQ(ringer_words::moneyLine(paid, QStringLiteral("en")), total + QStringLiteral(" · Paid by card"));
    EXPECT_EQ(ringer_words::moneyLine(booking, QStringLiteral("en")), total);
    EXPECT_EQ(ringer_words::moneyLine(order, QStringLiteral("fa")),
              orderLineWords(QStringLiteral("fa"), total) + QStringLiteral(" ، ") +
                  paymentWords(QStringLiteral("fa"), QStringLiteral("NOT PAID / check payment")));
}

// The item fields are name, price in pence and quantity, so {"Bread", 250, 2} reads "2× Bread" and
// the price is not shown. Markup in a name is passed on unescaped, so whatever displays this line
// has to treat it as plain text.
TEST(RingerWords, ItemsReadAsQuantityTimesName) {
    MarketRequest order = requestOf(QStringLiteral("order"));
    EXPECT_EQ(ringer_words::itemsLine(order), QString());
    order.items = {{QStringLiteral("Bread"), 250, 2}, {QStringLiteral("<b>Tea</b>"), 180, 1}};
    EXPECT_EQ(ringer_words::itemsLine(order), QStringLiteral("2× Bread, 1× <b>Tea</b>"));
}

// Three waiting requests: no deadline, 65.5 s left and an hour and two minutes left.
std::vector<MarketRequest> countdownRequests() {
    // The tests below find these by row: 0 has no deadline, 1 is nearly due and 2 has over an
    // hour. Changing the order breaks them.
    MarketRequest open = requestOf(QStringLiteral("order"), QStringLiteral("mr_open"));
    MarketRequest soon = requestOf(QStringLiteral("order"), QStringLiteral("mr_soon"));
    soon.expiresAt = msFromNow(65'500);
    MarketRequest later = requestOf(QStringLiteral("booking"), QStringLiteral("mr_later"));
    later.expiresAt = msFromNow(3'725'000);
    return {open, soon, later};
}

// Reads a role as text. The yes-or-no roles are read with toBool in the tests themselves.
QString roleOf(const RingingRequests& model, int row, int role) {
    return model.data(model.index(row), role).toString();
}

// Row 1 starts with 65'500 ms. After 400 ms it has 65'100 left, still 66 s when rounded up, so
// nothing is told. After 600 ms it has 64'900, which is 65 s, and that row alone is told. Row 2
// also loses time but still reads 1h 2m, and row 0 has no countdown to move.
TEST(RingingRequests, ATickTellsOnlyTheCountdownRolesOfRowsWhoseCountdownMoved) {
    RingingRequests model;
    model.setRequests(countdownRequests());
    model.tick(nowMs);
    EXPECT_EQ(roleOf(model, 0, RingingRequests::TimeLeftRole), QString());
    EXPECT_EQ(roleOf(model, 1, RingingRequests::TimeLeftRole), QStringLiteral("1:06 left"));
    EXPECT_EQ(roleOf(model, 2, RingingRequests::TimeLeftRole), QStringLiteral("1h 2m left"));

    // The spies start after the first tick, so filling in the first countdowns is not counted.
    QSignalSpy told(&model, &RingingRequests::dataChanged);
    QSignalSpy resets(&model, &RingingRequests::modelReset);
    // Still 66 seconds, rounded up: nothing to tell.
    model.tick(nowMs + 400);
    EXPECT_EQ(told.count(), 0);
    model.tick(nowMs + 600);
    ASSERT_EQ(told.count(), 1);
    // First and last index are the same row, so the signal covers one row and a view need not
    // refresh the others.
    EXPECT_EQ(told[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(told[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(told[0][2].value<QList<int>>(),
              (QList<int>{RingingRequests::TimeLeftRole, RingingRequests::ExpiredRole,
                          RingingRequests::CanAnswerRole}));
    EXPECT_EQ(roleOf(model, 1, RingingRequests::TimeLeftRole), QStringLiteral("1:05 left"));
    EXPECT_EQ(resets.count(), 0);
}

// The text and the buttons change at different moments. At 65'500 ms nothing is left and the text
// says so, but the request can still be answered; one millisecond later it has expired.
TEST(RingingRequests, ARequestStaysAnswerableUntilItsDeadlineHasPassed) {
    RingingRequests model;
    model.setRequests(countdownRequests());
    const struct {
        qint64 atMs;
        QString timeLeft;
        bool canAnswer;
    } cases[] = {
        {65'000, QStringLiteral("0:01 left"), true},
        {65'500, QStringLiteral("Time’s up"), true},
        {65'501, QStringLiteral("Time’s up"), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.atMs);
        model.tick(nowMs + row.atMs);
        EXPECT_EQ(roleOf(model, 1, RingingRequests::TimeLeftRole), row.timeLeft);
        EXPECT_EQ(model.data(model.index(1), RingingRequests::CanAnswerRole).toBool(), row.canAnswer);
        // Expired and answerable are opposites here only because no answer is on its way, which
        // would also turn answering off.
        EXPECT_EQ(model.data(model.index(1), RingingRequests::ExpiredRole).toBool(), !row.canAnswer);
        // Without a deadline a request never expires.
        EXPECT_TRUE(model.data(model.index(0), RingingRequests::CanAnswerRole).toBool());
    }
}

TEST(RingingRequests, AnAnswerOnItsWayTurnsThatRowsButtonsOff) {
    RingingRequests model;
    model.setRequests(countdownRequests());
    model.tick(nowMs);
    QSignalSpy told(&model, &RingingRequests::dataChanged);
    // The repeated call changes nothing, so it sends no second signal.
    model.setAnswering(QStringLiteral("mr_later"), true);
    model.setAnswering(QStringLiteral("mr_later"), true);
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told[0][0].toModelIndex().row(), 2);
    EXPECT_FALSE(model.data(model.index(2), RingingRequests::CanAnswerRole).toBool());
    EXPECT_TRUE(model.data(model.index(1), RingingRequests::CanAnswerRole).toBool());
    // Taking the mark back makes the row answerable again, as is needed after an answer that
    // failed or was called off.
    model.setAnswering(QStringLiteral("mr_later"), false);
    EXPECT_TRUE(model.data(model.index(2), RingingRequests::CanAnswerRole).toBool());

    // This spy starts late so that it counts the removal alone. With mr_soon gone, mr_later moves
    // up from row 2 to row 1, so a row number must not be kept across a removal.
    QSignalSpy changed(&model, &RingingRequests::requestsChanged);
    model.remove(QStringLiteral("mr_soon"));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(model.count(), 2);
    EXPECT_EQ(roleOf(model, 1, RingingRequests::RequestIdRole), QStringLiteral("mr_later"));
}

} // namespace
} // namespace brenvik
