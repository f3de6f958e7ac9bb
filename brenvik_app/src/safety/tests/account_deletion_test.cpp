#include "brenvik_app/src/safety/account_deletion.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/safety/tests/safety_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

using platform::testing::runTask;
using safety_testing::deletePath;
using safety_testing::numbersPath;
using safety_testing::SafetyTest;
using standin_client::standinRefusal;

class AccountDeletionCalls : public SafetyTest {};

// An account with numbers and one without are both normal answers: the second gives an empty list,
// not a refusal.
TEST_F(AccountDeletionCalls, LoadsTheNumbersOfTheBusinessesOneOwns) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    const QList<DeletableNumber> numbers = runTask(loadDeletableNumbers(*api));
    // Stops the test here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_EQ(numbers[0].number, QStringLiteral("+447700900111"));
    EXPECT_EQ(numbers[0].business, QStringLiteral("Olivia's Bakery"));
    ASSERT_TRUE(numbers[0].paidUntil.has_value());
    // Compared in UTC, so the expected noon on 5 March 2027 does not shift with the time zone of
    // the machine running the test.
    EXPECT_EQ(numbers[0].paidUntil->toUTC(), QDateTime(QDate(2027, 3, 5), QTime(12, 0), Qt::UTC));
    EXPECT_FALSE(numbers[0].renewsMonthly);
    EXPECT_TRUE(numbers[1].renewsMonthly);

    const auto fresh = signedInApi(QStringLiteral("acct_fresh"));
    EXPECT_TRUE(runTask(loadDeletableNumbers(*fresh)).isEmpty());
}

// Odd fields inside an entry never spoil the list. The JSON number 447700900 is read as the text
// "447700900" and the business 12 as "12", but the text "true" does not count as a monthly
// renewal, and "next spring" leaves paidUntil empty. A list that is absent or null counts as no
// numbers.
TEST_F(AccountDeletionCalls, ReadsOddNumberAnswersLeniently) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    const struct {
        const char* name;
        Json answer;
        int count;
        QString number;
        QString business;
        bool paidUntil;
        bool renewsMonthly;
    } cases[] = {
        {"numbers absent", Json::object(), 0, {}, {}, false, false},
        {"numbers null", Json{{"numbers", nullptr}}, 0, {}, {}, false, false},
        {"an empty object", Json{{"numbers", Json::array({Json::object()})}}, 1, {}, {}, false, false},
        {"a number as a number, a text for true, an unreadable date",
         Json{{"numbers", Json::array({Json{{"number", 447700900},
                                            {"business", 12},
                                            {"renews_monthly", "true"},
                                            {"paid_until", "next spring"}}})}},
         1, QStringLiteral("447700900"), QStringLiteral("12"), false, false},
        {"an offset date",
         Json{{"numbers",
               Json::array({Json{{"paid_until", "2027-01-02T03:04:05+02:00"}, {"renews_monthly", true}}})}},
         1,
         {},
         {},
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's answer first, so each row is read against its own JSON alone.
        cloud->clearFaults();
        cloud->fault(answerWith(numbersPath, 200, c.answer));
        const QList<DeletableNumber> numbers = runTask(loadDeletableNumbers(*api));
        ASSERT_EQ(numbers.size(), c.count);
        // With no entries there is no numbers[0] to compare.
        if (c.count == 0)
            continue;
        EXPECT_EQ(numbers[0].number, c.number);
        EXPECT_EQ(numbers[0].business, c.business);
        EXPECT_EQ(numbers[0].paidUntil.has_value(), c.paidUntil);
        EXPECT_EQ(numbers[0].renewsMonthly, c.renewsMonthly);
    }
}

// Leniency ends at the shape of the list: it must be an array, and its entries must be objects. In
// the third answer a usable empty object stands beside the text "x", and the whole list is refused
// instead of being shortened to one entry.
TEST_F(AccountDeletionCalls, RefusesNumberListsItCannotRead) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    const Json answers[] = {Json{{"numbers", "+447700900111"}}, Json{{"numbers", Json::array({1})}},
                            Json{{"numbers", Json::array({Json::object(), "x"})}}};
    for (const Json& answer : answers) {
        SCOPED_TRACE(answer.dump());
        cloud->clearFaults();
        cloud->fault(answerWith(numbersPath, 200, answer));
        EXPECT_EQ(standinRefusal(loadDeletableNumbers(*api)).code(), QStringLiteral("invalid_answer"));
    }
}

// Without a choice the "numbers" key is left out of the body, not sent as null. The comparison
// covers the whole JSON object, so an extra key would fail it. The address goes out with the
// capitals it was given.
TEST_F(AccountDeletionCalls, SendsTheNumbersChoiceOnlyWhenGiven) {
    const auto terms = signedInApi(QStringLiteral("acct_terms"));
    const AccountDeletion withoutChoice =
        runTask(deleteAccount(*terms, QStringLiteral("Tess.Terms@example.test"), std::nullopt));
    EXPECT_EQ(lastBody("POST", deletePath), (Json{{"confirm", "Tess.Terms@example.test"}}));
    EXPECT_TRUE(withoutChoice.deleted);
    EXPECT_EQ(withoutChoice.businesses, QStringList{QStringLiteral("Terms Deli")});

    const auto owner = signedInApi(QStringLiteral("acct_owner"));
    const AccountDeletion withChoice =
        runTask(deleteAccount(*owner, safety_testing::ownerEmail, QStringLiteral("keep")));
    EXPECT_EQ(lastBody("POST", deletePath),
              (Json{{"confirm", safety_testing::ownerEmail.toStdString()}, {"numbers", "keep"}}));
    EXPECT_TRUE(withChoice.deleted);
    EXPECT_EQ(withChoice.businesses.size(), 2);
}

// Only the JSON value true reports an account as deleted; 1 and "true" read as false, so an
// unclear answer is not shown as a finished deletion. The business names are read loosely instead:
// 7 becomes "7" and true becomes "true".
TEST_F(AccountDeletionCalls, ReadsDeletedOnlyWhenExactlyTrueAndBusinessesAsText) {
    const auto api = signedInApi(QStringLiteral("acct_fresh"));
    const struct {
        const char* name;
        Json answer;
        bool deleted;
        QStringList businesses;
    } cases[] = {
        {"true", Json{{"deleted", true}}, true, {}},
        {"a text", Json{{"deleted", "true"}}, false, {}},
        {"a number", Json{{"deleted", 1}}, false, {}},
        {"absent", Json::object(), false, {}},
        {"businesses of any kind",
         Json{{"deleted", true}, {"businesses", Json::array({"Cafe", 7, true})}},
         true,
         {QStringLiteral("Cafe"), QStringLiteral("7"), QStringLiteral("true")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        // The fault is tied to POST, the method the deletion uses.
        cloud->fault(answerWith(deletePath, 200, c.answer, "POST"));
        const AccountDeletion deletion =
            runTask(deleteAccount(*api, safety_testing::freshEmail, std::nullopt));
        EXPECT_EQ(deletion.deleted, c.deleted);
        EXPECT_EQ(deletion.businesses, c.businesses);
    }
}

// This owner has numbers, so deleting without a choice is refused with status 409 and a code that
// callers can act on. Loading the numbers afterwards still gives two, which shows that the refusal
// changed nothing.
TEST_F(AccountDeletionCalls, ARefusalArrivesWithTheServicesCode) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    const ApiException refused =
        standinRefusal(deleteAccount(*api, safety_testing::ownerEmail, std::nullopt));
    EXPECT_EQ(refused.status(), 409);
    EXPECT_EQ(refused.code(), QStringLiteral("numbers_choice_required"));
    // The account is still there.
    EXPECT_EQ(runTask(loadDeletableNumbers(*api)).size(), 2);
}

} // namespace
} // namespace brenvik
