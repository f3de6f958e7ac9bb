/*
 * Checks the rules that decide how an order card looks and what it offers, and the readers that
 * turn JSON answers into the values the section pages use. Each test calls plain functions or
 * static readers with literal input, so no session, engine or window is needed and the tests share
 * no state. Where several functions meet, as with orderActions, nextStatuses and acceptanceState,
 * the same flow or record shape is passed to each so their answers can be compared.
 */
#include "brenvik_app/src/cloud/pages/sections/order_rules.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pages/sections/order_services.h"
#include "brenvik_app/src/cloud/pages/sections/section_api.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Whether a status is finished depends on the section as well as the word: "ready" ends the
// kitchen's work but not the counter's, and "Out for delivery" ends it for the kitchen but not for
// the driver. Letter case does not matter, and an empty status counts as unfinished.
TEST(SectionOrderRules, FinishedStatusesBySection) {
    struct Case {
        const char* section;
        const char* status;
        bool finished;
    };
    for (const Case& c :
         {Case{"manager", "done", true}, Case{"manager", "Collected", true}, Case{"counter", "served", true},
          Case{"waiter", "Seated", true}, Case{"manager", "no-show", true},
          Case{"manager", "Cancelled", true}, Case{"manager", "finished", true},
          Case{"driver", "delivered", true}, Case{"kitchen", "ready", true},
          Case{"kitchen", "Out for delivery", true}, Case{"counter", "ready", false},
          Case{"driver", "out for delivery", false}, Case{"manager", "new", false},
          Case{"manager", "", false}, Case{"manager", "preparing", false}}) {
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every failing pair.
        EXPECT_EQ(isFinishedStatus(QString::fromLatin1(c.section), QString::fromLatin1(c.status)), c.finished)
            << c.section << " " << c.status;
    }
}

TEST(SectionOrderRules, TonesOfStatuses) {
    // The tone follows the status word first: a cancelled order is red even with the flag set,
    // while "new" with the same flag is amber.
    EXPECT_EQ(orderTone(QStringLiteral("Cancelled"), true), OrderTone::red);
    EXPECT_EQ(orderTone(QStringLiteral("declined"), false), OrderTone::red);
    EXPECT_EQ(orderTone(QStringLiteral("Refunded"), false), OrderTone::amber);
    EXPECT_EQ(orderTone(QStringLiteral("ready"), false), OrderTone::green);
    EXPECT_EQ(orderTone(QStringLiteral("preparing"), false), OrderTone::blue);
    EXPECT_EQ(orderTone(QStringLiteral("new"), true), OrderTone::amber);
}

TEST(SectionOrderRules, AgeOfARecord) {
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-21T12:00:00"), Qt::ISODate);
    // Writes the creation time as text with a space between date and time and no zone, so it is
    // read on the same clock as `now`.
    const auto age = [&](const QDateTime& created, const char* wording = "en") {
        return orderAge(QString::fromLatin1(wording), created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        now);
    };
    EXPECT_EQ(age(now.addSecs(-30)), QStringLiteral("just now"));
    EXPECT_EQ(age(now.addSecs(-5 * 60)), QStringLiteral("5 min ago"));
    // Minutes are rounded down: 3599 seconds give 59, and no text ever says "60 min ago".
    EXPECT_EQ(age(now.addSecs(-59 * 60 - 59)), QStringLiteral("59 min ago"));
    // From an hour on, the time of day replaces the minutes: 75 minutes before 12:00 is 10:45,
    // with the seconds kept as the text had them.
    EXPECT_EQ(age(now.addSecs(-75 * 60)), QStringLiteral("10:45:00"));
    // A creation time ahead of `now`, as from a device whose clock runs fast, shows its time of
    // day and not a negative age.
    EXPECT_EQ(age(now.addSecs(10 * 60)), QStringLiteral("12:10:00"));
    EXPECT_EQ(orderAge(QStringLiteral("en"), QStringLiteral("2026-03-21 10:45"), now),
              QStringLiteral("10:45"));
    // Text that is no date still gives something to show: its last word.
    EXPECT_EQ(orderAge(QStringLiteral("en"), QStringLiteral("yesterday at 9"), now), QStringLiteral("9"));
    EXPECT_EQ(orderAge(QStringLiteral("faDigits"), QStringLiteral("2026-03-21 10:45"), now),
              QStringLiteral("۱۰:۴۵"));
    EXPECT_EQ(age(now.addSecs(-5 * 60), "fa"), QStringLiteral("۵ دقیقه پیش"));
}

TEST(SectionOrderRules, NextStatusesAndActions) {
    // "cancelled" stands in the middle of the flow on purpose, so a function that moves it can be
    // told from one that keeps the order.
    const QStringList flow{QStringLiteral("new"), QStringLiteral("preparing"), QStringLiteral("cancelled"),
                           QStringLiteral("ready")};
    // Passing the braces through a Json parameter builds the nested lists as a JSON object before
    // the tested function sees them.
    const auto record = [](Json values) { return values; };
    // Both functions leave out the current status; orderActions also moves the cancelling one to
    // the end, while nextStatuses keeps the order of the flow.
    EXPECT_EQ(
        orderActions(record({{"status", "new"}}), flow),
        (QStringList{QStringLiteral("preparing"), QStringLiteral("ready"), QStringLiteral("cancelled")}));
    EXPECT_EQ(
        nextStatuses(record({{"status", "new"}}), flow),
        (QStringList{QStringLiteral("preparing"), QStringLiteral("cancelled"), QStringLiteral("ready")}));
    // A status outside the flow has no place to go on from, so the whole flow is offered.
    EXPECT_EQ(orderActions(record({{"status", "lost"}}), flow),
              (QStringList{QStringLiteral("new"), QStringLiteral("preparing"), QStringLiteral("ready"),
                           QStringLiteral("cancelled")}));
    // "ready" is last in the flow, and the earlier "cancelled" is not offered again from there.
    EXPECT_EQ(orderActions(record({{"status", "ready"}}), flow), QStringList());
    // "ready" comes after "cancelled" in the flow, yet a closed order offers nothing; a refunded
    // payment closes it in the same way.
    EXPECT_TRUE(orderActions(record({{"status", "cancelled"}}), flow).isEmpty());
    EXPECT_TRUE(orderActions(record({{"status", "new"}, {"payment_status", "refunded"}}), flow).isEmpty());
    EXPECT_TRUE(
        orderActions(
            record({{"status", "new"}, {"acceptance", {{"state", "waiting"}, {"label", "Waiting"}}}}), flow)
            .isEmpty());
    EXPECT_TRUE(orderActions(record({{"status", "new"},
                                     {"acceptance", {{"state", "payment"}, {"label", "Awaiting payment"}}}}),
                             flow)
                    .isEmpty());
    EXPECT_FALSE(
        orderActions(record({{"status", "new"}, {"acceptance", {{"state", "done"}}}}), flow).isEmpty());
    // Wrong types read leniently: a number status, an acceptance that is no map.
    EXPECT_FALSE(orderActions(record({{"status", 5}, {"acceptance", "waiting"}}), flow).isEmpty());
    // An acceptance without a text label, or with a status word that is no text, asks nothing.
    EXPECT_FALSE(
        orderActions(record({{"status", "new"}, {"acceptance", {{"state", "waiting"}}}}), flow).isEmpty());
    EXPECT_EQ(acceptanceState(record({{"acceptance", {{"state", "waiting"}, {"label", 3}}}})),
              QStringLiteral("none"));
    // One field of the wrong type voids the whole acceptance, even with a good state and label
    // beside it.
    EXPECT_EQ(acceptanceState(record(
                  {{"acceptance", {{"state", "waiting"}, {"label", "Waiting"}, {"decline_status", 2}}}})),
              QStringLiteral("none"));
}

TEST(SectionOrderRules, PhoneTablesAndColumns) {
    // A phone of blanks counts as none, so the number comes from the details row labelled
    // "Mobile".
    EXPECT_EQ(customerPhone(
                  Json{{"phone", "  "}, {"details", Json::array({Json::array({"Mobile", "07700 900111"})})}}),
              QStringLiteral("07700 900111"));
    EXPECT_EQ(customerPhone(Json{{"phone", "+44 20"}}), QStringLiteral("+44 20"));
    // Rows with other labels are passed over, and the label is matched without regard to case.
    EXPECT_EQ(customerPhone(Json{{"details", Json::array({Json::array({"Note", "x"}),
                                                          Json::array({"customer phone", "1"})})}}),
              QStringLiteral("1"));
    EXPECT_TRUE(isAtTable(Json{{"type", "Dine-in"}}));
    EXPECT_TRUE(isAtTable(Json{{"type", "eat in"}}));
    EXPECT_TRUE(isAtTable(Json{{"type", "Table 4"}}));
    EXPECT_FALSE(isAtTable(Json{{"type", "Delivery"}}));
    EXPECT_FALSE(columnsSideBySide(1, 2000));
    // Two columns start to fit somewhere above 690 and no higher than 696; a single column is
    // never side by side, however wide the page.
    EXPECT_FALSE(columnsSideBySide(2, 690));
    EXPECT_TRUE(columnsSideBySide(2, 700));
    EXPECT_TRUE(columnsSideBySide(2, 696));
    EXPECT_FALSE(columnsSideBySide(3, 960));
}

TEST(SectionOrderRules, AnswersOfTheWrongTypeFailWhole) {
    // One bad entry rejects the whole answer, so a page never shows a list with orders silently
    // left out.
    EXPECT_THROW(readOrdersAnswer(Json{{"orders", Json::array({1})}}), SectionAnswerError);
    EXPECT_THROW(readOrdersAnswer(Json{{"orders", "none"}}), SectionAnswerError);
    EXPECT_THROW(readSectionDescription(Json{{"apps", Json::array({Json{{"id", "x"}}})}}),
                 SectionAnswerError);
    EXPECT_THROW(readSectionDescription(
                     Json{{"apps", Json::array({Json{{"id", 1}, {"orders", {{"statuses", {1}}}}}})}}),
                 SectionAnswerError);
    // An id given as numeric text is accepted and stored as the number 7, and an absent section
    // reads as "manager".
    const Json read = readSectionDescription(Json{{"apps", Json::array({Json{{"id", "7"}}})}});
    EXPECT_EQ(read["section"], "manager");
    EXPECT_EQ(read["apps"][0]["id"], 7);
    EXPECT_EQ(readOrdersAnswer(Json::object())["bookings"], Json::array());
    // Money is read strictly: pence given as text throw, although an id given as text was accepted
    // above.
    EXPECT_THROW(Bill::fromJson(Json{{"id", "b"}, {"left_pence", "250"}}), ApiException);
    EXPECT_EQ(Bill::fromJson(Json{{"id", "b"}, {"left_pence", 250}}).leftPence, 250);
}

TEST(SectionOrderRules, ClosedDeliveriesAndDriverNames) {
    Delivery delivery;
    delivery.status = QStringLiteral("Out for delivery");
    EXPECT_FALSE(deliveryIsClosed(delivery));
    for (const char* status : {"Delivered", "Done", "completed", "Cancelled"}) {
        delivery.status = QString::fromLatin1(status);
        EXPECT_TRUE(deliveryIsClosed(delivery)) << status;
    }
    // The status alone would leave this delivery open; the refund closes it.
    delivery.status = QStringLiteral("Preparing");
    delivery.paymentStatus = QStringLiteral("refunded");
    EXPECT_TRUE(deliveryIsClosed(delivery));
    // The short name is the first word after the leading blanks; a blank name falls back to a
    // general wording.
    EXPECT_EQ(shortDriverName(QStringLiteral("  Dara  Kay ")), QStringLiteral("Dara"));
    EXPECT_EQ(shortDriverName(QStringLiteral("   ")), QStringLiteral("Assigned driver"));
}

} // namespace
} // namespace brenvik
