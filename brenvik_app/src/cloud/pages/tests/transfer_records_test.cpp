/*
 * Checks how the answers about a business transfer are read and put into words.
 * TransferView::fromJson gives a missing or null key its default but throws ApiException when a
 * list or a number of days has the wrong kind. BusinessTransfer answers for one key at a time and
 * falls back to an empty text, no date or 30 days instead. The last test fills English and Persian
 * lines with values, where an address keeps its digits and a number of days does not.
 */
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/pages/transfer/transfer_requests.h"
#include "brenvik_app/src/cloud/pages/transfer/transfer_texts.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

TEST(TransferView, ReadsItsKeysWithTheirDefaults) {
    struct Row {
        const char* name;
        Json answer;
        bool transfer;
        bool canStart;
        QStringList blocked;
        QStringList methods;
        qint64 waitDays;
    };
    // The last row sets tolerant keys beside an empty list: a "transfer" that is a text counts as
    // no transfer and a "canStart" of "true" as false, neither being an error. An empty "methods"
    // stays empty; only a missing or null one becomes email.
    const std::vector<Row> rows{
        {"empty", Json::object(), false, false, {}, {QStringLiteral("email")}, 7},
        {"nulls",
         Json{{"transfer", nullptr},
              {"canStart", nullptr},
              {"blocked", nullptr},
              {"methods", nullptr},
              {"waitDays", nullptr},
              {"deviceDays", nullptr}},
         false,
         false,
         {},
         {QStringLiteral("email")},
         7},
        {"full",
         Json{{"transfer", {{"id", 4}, {"status", "waiting"}}},
              {"canStart", true},
              {"blocked", Json::array({Json{{"message", "Pay the last bill first."}}, Json::object()})},
              {"methods", Json::array({"totp", "email"})},
              {"waitDays", 10},
              {"deviceDays", 3}},
         true,
         true,
         {QStringLiteral("Pay the last bill first."), QString()},
         {QStringLiteral("totp"), QStringLiteral("email")},
         10},
        {"a transfer that is not an object, a start that is not exactly true",
         Json{{"transfer", "xfer_1"}, {"canStart", "true"}, {"methods", Json::array()}},
         false,
         false,
         {},
         {},
         7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TransferView view = TransferView::fromJson(row.answer);
        EXPECT_EQ(view.transfer.has_value(), row.transfer);
        EXPECT_EQ(view.canStart, row.canStart);
        EXPECT_EQ(view.blocked, row.blocked);
        EXPECT_EQ(view.methods, row.methods);
        EXPECT_EQ(view.waitDays, row.waitDays);
    }
    // Index 2 is the "full" row, so it has to stay third when rows are added. Its id is the number
    // 4 in the answer and comes back as the text "4".
    EXPECT_EQ(TransferView::fromJson(rows[2].answer).transfer->id(), QStringLiteral("4"));
}

TEST(TransferView, AValueOfTheWrongKindFailsTheAnswer) {
    // One wrong value in each answer, so a row that stops throwing points at its own key. 7.5
    // fails although it is a number: days must be whole.
    const std::vector<std::pair<const char*, Json>> rows{
        {"not an object", Json::array()},
        {"blocked not a list", Json{{"blocked", "closed"}}},
        {"a reason that is not an object", Json{{"blocked", Json::array({"closed"})}}},
        {"methods not a list", Json{{"methods", "email"}}},
        {"a method that is not a text", Json{{"methods", Json::array({1})}}},
        {"days as a text", Json{{"waitDays", "7"}}},
        {"days as a real number", Json{{"waitDays", 7.5}}},
        {"device days as a text", Json{{"deviceDays", "3"}}},
    };
    for (const auto& [name, answer] : rows) {
        SCOPED_TRACE(name);
        EXPECT_THROW(TransferView::fromJson(answer), ApiException);
    }
}

TEST(BusinessTransfer, ReadsTheKeysThePanelsShow) {
    // Good values stand beside near misses here: "completed" is the text "true", and "confirmBy"
    // is a word that is no date.
    const BusinessTransfer full{Json{{"id", "x"},
                                     {"status", "accepted"},
                                     {"business", "Harbour Cafe"},
                                     {"staffHelpDays", 45},
                                     {"needsTerms", true},
                                     {"completed", "true"},
                                     {"effectiveAt", "2026-03-05T09:30:00Z"},
                                     {"confirmBy", "tomorrow"},
                                     {"tenantId", 12}}};
    EXPECT_EQ(full.status(), QStringLiteral("accepted"));
    EXPECT_EQ(full.text("business"), QStringLiteral("Harbour Cafe"));
    EXPECT_EQ(full.text("tenantId"), QStringLiteral("12"));
    EXPECT_EQ(full.text("fromEmail"), QString());
    EXPECT_TRUE(full.flag("needsTerms"));
    // Neither way of being finished holds: the status is not "done", and "completed" is a text
    // instead of true itself.
    EXPECT_FALSE(full.finished());
    EXPECT_EQ(full.staffHelpDays(), 45);
    ASSERT_TRUE(full.date("effectiveAt"));
    EXPECT_EQ(full.date("effectiveAt")->toUTC(), QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC));
    EXPECT_FALSE(full.date("confirmBy"));
    EXPECT_FALSE(full.date("missing"));

    EXPECT_TRUE((BusinessTransfer{Json{{"status", "done"}}}.finished()));
    EXPECT_TRUE((BusinessTransfer{Json{{"status", "accepted"}, {"completed", true}}}.finished()));
    // Unlike "waitDays" in a TransferView, a quoted number is no error here: "45" is passed over
    // for the default of 30, just as when the key is missing.
    EXPECT_EQ((BusinessTransfer{Json{{"staffHelpDays", "45"}}}.staffHelpDays()), 30);
    EXPECT_EQ(BusinessTransfer{}.staffHelpDays(), 30);
    EXPECT_TRUE(BusinessTransfer{}.status().isEmpty());
}

TEST(TransferTexts, PersianTwinsCarryTheirValuesAndDigits) {
    // The address comes back between U+2066 and U+2069, which keep its left-to-right characters in
    // order inside a right-to-left sentence.
    const QString address = isolatedAddress(QStringLiteral("a2@example.test"));
    EXPECT_EQ(transferText("toLine", QStringLiteral("en"), {{"x", address}}),
              QStringLiteral("To \u2066a2@example.test\u2069"));
    EXPECT_EQ(transferText("toLine", QStringLiteral("fa"), {{"x", address}}),
              QStringLiteral("به \u2066a2@example.test\u2069"));
    // With Persian digits the address keeps its own; the number of days is converted.
    const QString faDigits =
        transferText("keepHelp", QStringLiteral("faDigits"), {{"days", transferDaysText(1200), false}});
    // 1,200 days give a 1 to look for: the Persian digit has to be there and the Latin one gone.
    EXPECT_TRUE(faDigits.contains(QStringLiteral("۱"))) << faDigits.toStdString();
    EXPECT_FALSE(faDigits.contains(u'1')) << faDigits.toStdString();
    EXPECT_TRUE(
        transferText("toLine", QStringLiteral("faDigits"), {{"x", address}}).contains(QStringLiteral("a2@")));
    EXPECT_EQ(transferText("keepHelp", QStringLiteral("en"), {{"days", transferDaysText(1200), false}}),
              QStringLiteral("Keep Brenvik helping me for 1,200 days"));

    const QDateTime at(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC);
    EXPECT_EQ(transferDateText(at, QStringLiteral("en")), AccountDates::format(at, QStringLiteral("en")));
    // 5 March 2026 falls in Esfand, the last month of the Persian year, so finding that name shows
    // that the calendar changed and not just the language.
    EXPECT_TRUE(transferDateText(at, QStringLiteral("fa")).contains(QStringLiteral("اسفند")));
    EXPECT_EQ(transferDateText(std::nullopt, QStringLiteral("en")), QStringLiteral("soon"));
    EXPECT_EQ(transferText("isYours", QStringLiteral("en"), {{"business", QStringLiteral("Harbour Cafe")}}),
              QStringLiteral("Harbour Cafe is yours."));
}

} // namespace
} // namespace brenvik
