/*
 * Drives the delivery and waiting-request tools of RequestTools and compares their answers,
 * refusals, stored rows and audit lines with exact expected text. The fixture seeds a small staff
 * list and puts a recorder in place of the server's decideOrder hook, so a decision ends up as a
 * Decision value that a test can inspect. A test stores orders or bookings, runs a tool through
 * answer or refused, and then reads back the rows or the log. Order numbers of the day and row ids
 * are separate values here, and both appear in the expected sentences.
 */
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/deliveries/delivery_error.h"
#include "harlune_apps/owner_tools/request_tools.h"
#include "harlune_apps/owner_tools/tests/owner_b_fixture.h"

#include <gtest/gtest.h>

namespace harlune::testing::request_tools_test {
namespace {

using platform::testing::runTask;

// One recorded call of the decideOrder hook. The recorder fills it by position, so the members
// must stay in the order of the hook's parameters.
struct Decision {
    QString table;
    qint64 id = 0;
    bool accepted = false;
    QString reason;
    QString who;
};

class RequestToolsTest : public OwnerBTest {
protected:
    // The base set-up runs before the lines that use server and install the hook.
    void SetUp() override {
        OwnerBTest::SetUp();
        // The names overlap on purpose of the lookup cases: "an" is inside Ana, Dan and Anabel,
        // and "bel" only inside Anabel. Kit is in the kitchen, so the driver lists below must
        // leave Kit out.
        setStaff(Json::array(
            {member(1, "Ana"), member(2, "Dan"), member(3, "Anabel"), member(4, "Kit", "kitchen")}));
        // The closure captures this, so it may only run while the fixture lives. The parameters
        // are taken by value, which gives the coroutine its own copies. The call is recorded
        // before the answer is given, so a refused decision counts in decisions too.
        server->hooks.decideOrder = [this](QString table, qint64 id, bool accepted, QString reason,
                                           QString who) -> QCoro::Task<std::optional<QString>> {
            decisions.push_back({table, id, accepted, reason, who});
            // Reads refusal at the time of the call, so a test can change the outcome between two
            // decisions.
            std::optional<QString> answer = refusal;
            co_return answer;
        };
    }
    // Gives back either the user id or the text of the refusal, so one table can hold both
    // outcomes. An exception of another type isn't caught and fails the test.
    QString driverOf(const char* given) {
        try {
            return runTask(RequestTools::findDriver(*server, QString::fromUtf8(given)));
        } catch (const AppDataError& error) {
            return error.message();
        }
    }
    // Stores an order with the given _accept value, whatever state that holds; some tests pass one
    // already accepted or declined. The result is the row id, not the number passed in.
    qint64 waitingOrder(qint64 number, const Json& accept) {
        return order(number, "2026-12-01", {{"_accept", accept}});
    }

    // Every hook call of the running test, oldest first, refused ones included.
    std::vector<Decision> decisions;
    // What the hook answers: empty lets the decision through, a text refuses it with that
    // sentence.
    std::optional<QString> refusal;
};

TEST_F(RequestToolsTest, FindDriverTriesExactThenPartialThenLooseNames) {
    struct Case {
        const char* given;
        QString expected;
    };
    // "ana" finds Ana although Anabel contains it too, because an exact name wins. "Anna" is
    // inside no name and still reaches Ana by the loose pass. "an" fits three drivers and is
    // refused with their names, and an empty text matches nobody instead of everybody.
    const std::vector<Case> cases{
        {"ana", QStringLiteral("site-1")},
        {" DAN ", QStringLiteral("site-2")},
        {"site-3", QStringLiteral("site-3")},
        {"bel", QStringLiteral("site-3")},
        {"Anna", QStringLiteral("site-1")},
        {"an", QStringLiteral("More than one driver matches \"an\": Ana, Dan, Anabel.")},
        {"Kit", QStringLiteral("No driver called \"Kit\". Drivers: Ana, Dan, Anabel.")},
        {"", QStringLiteral("No driver called \"\". Drivers: Ana, Dan, Anabel.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(driverOf(c.given), c.expected) << c.given;
    // Without drivers the refusal ends in advice on how to add one instead of a list of names.
    setStaff(Json::array());
    EXPECT_EQ(driverOf("Ana"),
              QStringLiteral("No driver called \"Ana\". Drivers: none (add one with team_invite, "
                             "section driver)."));
}

TEST_F(RequestToolsTest, BoardListsOpenDeliveriesWithTheirDrivers) {
    EXPECT_EQ(answer(RequestTools::deliveriesBoard),
              QStringLiteral("No open deliveries. Drivers: Ana, Dan, Anabel."));
    const qint64 free = order(12, "2026-12-01");
    // The empty postcode checks that the address ends without a stray comma: "4 Mill Road: New"
    // and not "4 Mill Road, : New".
    const qint64 held = order(13, "2026-12-01",
                              {{"name", "Jo Park"},
                               {"postcode", ""},
                               {"_driver", {{"user", "site-1"}, {"name", "Ana"}}},
                               {"_stop", {{"n", 2}, {"pinned", false}}}});
    const QString board = answer(RequestTools::deliveriesBoard);
    const QStringList lines = board.split(QLatin1Char('\n'));
    // One heading and two deliveries. This has to be an ASSERT, because the next line reads
    // lines[0].
    ASSERT_EQ(lines.size(), 3) << board.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Open deliveries (2); drivers: Ana, Dan, Anabel."));
    // Looks for the line anywhere in the board, so the test doesn't fix which delivery comes
    // first.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("#12 (id %1) Sam Lee, 4 Mill Road, CB1 2AB: New, no driver yet").arg(free)))
        << board.toStdString();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("#13 (id %1) Jo Park, 4 Mill Road: New, driver Ana (stop 2)").arg(held)))
        << board.toStdString();
    setStaff(Json::array());
    // The heading still counts two deliveries and is followed by a line break: an empty team
    // changes the drivers part, not the list.
    EXPECT_TRUE(answer(RequestTools::deliveriesBoard)
                    .startsWith(QStringLiteral("Open deliveries (2); drivers: none on the team (add one with "
                                               "team_invite, section driver).\n")));
}

TEST_F(RequestToolsTest, AssignGivesTakesBackAndLogsEachChange) {
    const qint64 id = order(12, "2026-12-01");
    // Names the order by its number of the day, 12; the call that takes it back uses the row id
    // instead. Both ways must reach the same row.
    const QString given = answer(RequestTools::deliveriesAssign, {{"order", 12}, {"driver", "dan"}});
    EXPECT_EQ(
        given,
        QStringLiteral("Done: order #12 (id %1) is given to Dan (stop 1); their phone is told.").arg(id));
    const std::optional<Json> stored = runTask(data->row(QStringLiteral("orders"), id, true));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("_driver").at("user"), "site-2");
    // A driver of blanks only means "nobody", so this takes the delivery back rather than failing
    // to find a driver.
    EXPECT_EQ(answer(RequestTools::deliveriesAssign, {{"id", id}, {"driver", "  "}}),
              QStringLiteral("Done: order #12 (id %1) has no driver now.").arg(id));
    // The _driver key itself must be gone from the row, not merely emptied.
    EXPECT_FALSE(runTask(data->row(QStringLiteral("orders"), id, true))->contains("_driver"));
    EXPECT_EQ(
        auditLines(),
        (QStringList{
            QStringLiteral("The owner’s assistant | gave delivery #12 (id %1) to Dan in Quay Pizza").arg(id),
            QStringLiteral("The owner’s assistant | took delivery #12 (id %1) back from its driver in "
                           "Quay Pizza")
                .arg(id)}));
}

TEST_F(RequestToolsTest, AssignRefusalsChangeNothing) {
    const qint64 id = order(12, "2026-12-01");
    // Each refusal has its own cause: a name that fits several drivers, a number without an order,
    // and no order given at all.
    EXPECT_EQ(refused(RequestTools::deliveriesAssign, {{"order", 12}, {"driver", "an"}}),
              QStringLiteral("More than one driver matches \"an\": Ana, Dan, Anabel."));
    EXPECT_EQ(refused(RequestTools::deliveriesAssign, {{"order", 40}, {"driver", "Ana"}}),
              QStringLiteral("There is no order #40."));
    EXPECT_EQ(refused(RequestTools::deliveriesAssign, {{"driver", "Ana"}}),
              QStringLiteral("Which order (its number of the day)?"));
    // A refusal of the deliveries themselves passes on as it is, for the dispatcher to word.
    const qint64 finished = order(14, "2026-12-01", {{"status", "Delivered"}});
    // Caught by hand because this one is a DeliveryError. Without the ADD_FAILURE a call that
    // doesn't throw would pass unnoticed.
    try {
        runTask(RequestTools::deliveriesAssign(callOf({{"id", finished}, {"driver", "Ana"}})));
        ADD_FAILURE() << "a finished delivery was given out";
    } catch (const DeliveryError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("That delivery is finished."));
    }
    // Neither the open order nor the finished one gained a driver, and no refusal left an audit
    // line.
    EXPECT_FALSE(runTask(data->row(QStringLiteral("orders"), id, true))->contains("_driver"));
    EXPECT_FALSE(runTask(data->row(QStringLiteral("orders"), finished, true))->contains("_driver"));
    EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(RequestToolsTest, BestOrderAnswersTheRunAndAlwaysLogs) {
    EXPECT_EQ(answer(RequestTools::deliveriesBestOrder, {{"driver", "Dan"}}),
              QStringLiteral("That driver has no deliveries now."));
    order(12, "2026-12-01",
          {{"_driver", {{"user", "site-1"}, {"name", "Ana"}}}, {"_stop", {{"n", 1}, {"pinned", false}}}});
    // Has no postcode, so the run must name this stop by its address, "9 Hill St", where the other
    // shows "CB1 2AB".
    const qint64 noPostcode = order(15, "2026-12-01",
                                    {{"postcode", ""},
                                     {"address", "9 Hill St"},
                                     {"_driver", {{"user", "site-1"}, {"name", "Ana"}}},
                                     {"_stop", {{"n", 2}, {"pinned", false}}}});
    (void)noPostcode;
    EXPECT_EQ(answer(RequestTools::deliveriesBestOrder, {{"driver", "Ana"}}),
              QStringLiteral("Done. Their run: #12 CB1 2AB → #15 9 Hill St."));
    EXPECT_EQ(refused(RequestTools::deliveriesBestOrder, {{"driver", "Zed"}}),
              QStringLiteral("No driver called \"Zed\". Drivers: Ana, Dan, Anabel."));
    // Two equal lines: one for Dan, whose run was empty, and one for Ana. The unknown driver Zed
    // was refused and adds none.
    EXPECT_EQ(auditLines(),
              (QStringList(
                  2, QStringLiteral("The owner’s assistant | put a driver’s deliveries in the best order in "
                                    "Quay Pizza"))));
}

TEST_F(RequestToolsTest, WaitingListsOrdersThenBookingsThatWait) {
    EXPECT_EQ(answer(RequestTools::requestsWaiting), QStringLiteral("Nothing is waiting to be accepted."));
    // Stored before the orders, yet expected after them, so the answer groups by table. It has
    // neither "from" nor "until", which gives the fallbacks "a customer" and "soon".
    const qint64 booking = store(
        QStringLiteral("bookings"),
        {{"name", "Kim"}, {"date", "2026-12-02"}, {"time", "19:00"}, {"_accept", {{"state", "waiting"}}}});
    const qint64 first = waitingOrder(1, {{"state", "waiting"}, {"from", "Brenvik"}, {"until", "12:30"}});
    // Already accepted, so it must not show up in the list.
    waitingOrder(2, {{"state", "accepted"}, {"from", "Brenvik"}});
    // The row descriptions come from OrderFacts itself, so this test pins only the text around
    // them and survives a change in how a row is described.
    const QString bookingText = runTask(OrderFacts::describeRows(
        *data, QStringLiteral("bookings"), {*runTask(data->row(QStringLiteral("bookings"), booking, true))}));
    const QString orderText = runTask(OrderFacts::describeRows(
        *data, QStringLiteral("orders"), {*runTask(data->row(QStringLiteral("orders"), first, true))}));
    // The ids are filled in before the descriptions are joined on, so a percent sign inside a
    // description can't be taken for a placeholder.
    EXPECT_EQ(
        answer(RequestTools::requestsWaiting),
        QStringLiteral("Waiting for you to accept or decline:\nOrders #%1 from Brenvik (answer by 12:30): ")
                .arg(first) +
            orderText + QStringLiteral("\nBookings #%1 from a customer (answer by soon): ").arg(booking) +
            bookingText);
}

TEST_F(RequestToolsTest, DecideReadsTheNumberPassesTheReasonAndLogs) {
    const qint64 first = waitingOrder(1, {{"state", "waiting"}});
    const qint64 second = waitingOrder(2, {{"state", "waiting"}});
    const qint64 decided = waitingOrder(3, {{"state", "declined"}});
    // The id may be text with a leading "#"; the next call passes it as a plain number.
    EXPECT_EQ(answer(RequestTools::requestsDecide, {{"id", "#" + std::to_string(first)}, {"accept", true}}),
              QStringLiteral("Done: orders #%1 is accepted; the customer is told.").arg(first));
    // Trimming comes before the cut to 200 characters: 2 blanks, 250 letters and 2 blanks give
    // exactly 200 letters. Cutting first would leave 198.
    const std::string longReason = "  " + std::string(250, 'r') + "  ";
    // The text "true" isn't the value true, so this call declines the order.
    EXPECT_EQ(
        answer(RequestTools::requestsDecide, {{"id", second}, {"accept", "true"}, {"reason", longReason}}),
        QStringLiteral("Done: orders #%1 is declined; the customer is told.").arg(second));
    ASSERT_EQ(decisions.size(), 2u);
    EXPECT_EQ(decisions[0].table, QStringLiteral("orders"));
    EXPECT_EQ(decisions[0].id, first);
    EXPECT_TRUE(decisions[0].accepted);
    EXPECT_EQ(decisions[0].reason, QString());
    EXPECT_EQ(decisions[0].who, QStringLiteral("The owner’s assistant"));
    EXPECT_FALSE(decisions[1].accepted);
    EXPECT_EQ(decisions[1].reason, QString(200, QLatin1Char('r')));
    EXPECT_EQ(auditLines(),
              (QStringList{
                  QStringLiteral("The owner’s assistant | accepted Orders #%1 in Quay Pizza").arg(first),
                  QStringLiteral("The owner’s assistant | declined Orders #%1 in Quay Pizza").arg(second)}));

    // From here on the calls are refused. An unreadable id and a missing one get the same
    // question.
    EXPECT_EQ(refused(RequestTools::requestsDecide, {{"id", "abc"}, {"accept", true}}),
              QStringLiteral("Which one (its number)?"));
    EXPECT_EQ(refused(RequestTools::requestsDecide, {{"accept", true}}),
              QStringLiteral("Which one (its number)?"));
    // An order that was declined earlier can't be accepted afterwards; only the state "waiting" is
    // open to a decision.
    EXPECT_EQ(refused(RequestTools::requestsDecide, {{"id", decided}, {"accept", true}}),
              QStringLiteral("#%1 isn’t waiting to be accepted (it was decided already, or ran out of time).")
                  .arg(decided));
    // Now the hook itself refuses, and its sentence must reach the caller unchanged.
    refusal = QStringLiteral("Not available here.");
    const qint64 third = waitingOrder(4, {{"state", "waiting"}});
    EXPECT_EQ(refused(RequestTools::requestsDecide, {{"id", third}, {"accept", true}}),
              QStringLiteral("Not available here."));
    // Only the last refusal got as far as the hook, which makes three calls. The log stays at two
    // lines, since a decision is logged only when the hook lets it through.
    EXPECT_EQ(decisions.size(), 3u);
    EXPECT_EQ(auditLines().size(), 2);
}

} // namespace
} // namespace harlune::testing::request_tools_test
