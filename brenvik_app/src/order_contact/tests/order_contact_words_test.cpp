// The sentences for failures and acceptances, and which payment address an acceptance may open.

#include "brenvik_app/src/order_contact/order_contact_words.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

// The message "No." is the same for each refusal and stands in none of the expected sentences,
// which must therefore come from the status, the code and the loading flag.
std::exception_ptr contactRefusalOf(int status, const char* code) {
    return std::make_exception_ptr(ApiException(status, QString::fromLatin1(code), QStringLiteral("No.")));
}

// The first case fits two reasons: status 429 means too many requests, but the code invalid_code
// is tested earlier and wins. The loading flag matters only when no named reason fits, as the last
// two cases show.
TEST(OrderContactWords, EachFailureHasItsSentenceInTheOrderTheReasonsAreTested) {
    const struct {
        const char* name;
        std::exception_ptr error;
        bool loading = false;
        QString expected;
    } cases[] = {
        {"a wrong code, even with 429", contactRefusalOf(429, "invalid_code"), false,
         QStringLiteral("That code is incorrect or expired. Ask for a new code.")},
        {"too many requests", contactRefusalOf(429, "rate_limited"), true,
         QStringLiteral("Please wait before trying again.")},
        {"no e-mail now", contactRefusalOf(503, "email_unavailable"), false,
         QStringLiteral("Verification is unavailable. Please try again later.")},
        {"no texts now", contactRefusalOf(503, "sms_unavailable"), false,
         QStringLiteral("Verification is unavailable. Please try again later.")},
        {"closed", contactRefusalOf(409, "order_contact_closed"), true,
         QStringLiteral("Contact is closed for this order.")},
        {"a failed load", contactRefusalOf(500, "server_error"), true,
         QStringLiteral("Messages couldn’t be loaded. Please refresh to try again.")},
        {"a failed action", std::make_exception_ptr(std::runtime_error("boom")), false,
         QStringLiteral("That didn’t go through. Please try again.")},
    };
    // The case's name is printed with a failure, since one loop covers the whole table.
    for (const auto& item : cases)
        EXPECT_EQ(contactErrorText(QStringLiteral("en"), item.error, item.loading), item.expected)
            << item.name;
    // The closed reason also holds for an action, not only for a load as in the table, and it has
    // its own Persian sentence.
    EXPECT_EQ(contactErrorText(QStringLiteral("fa"), contactRefusalOf(409, "order_contact_closed"), false),
              QStringLiteral("تماس برای این سفارش بسته شده است."));
}

// A status that is unknown, such as "odd", or not text at all, such as 3, gets the reconciling
// sentence. It warns against asking again, as the outcome is not known.
TEST(OrderContactWords, AnAcceptanceIsToldByItsStatus) {
    const struct {
        Json answer;
        QString expected;
    } cases[] = {
        {Json{{"status", "applied"}}, QStringLiteral("Your order has been amended.")},
        {Json{{"status", "expired"}},
         QStringLiteral("The changes were not applied. Your original order still stands.")},
        {Json{{"status", "requested"}}, QStringLiteral("Waiting for the restaurant to accept or decline your "
                                                       "changes. Your original order still stands.")},
        {Json{{"status", "odd"}},
         QStringLiteral("Your changes are being reconciled. Do not send another request.")},
        {Json{{"status", 3}},
         QStringLiteral("Your changes are being reconciled. Do not send another request.")},
    };
    // The answer itself is printed to tell which case failed.
    for (const auto& item : cases)
        EXPECT_EQ(proposalStatusText(QStringLiteral("en"), item.answer), item.expected) << item.answer.dump();
}

TEST(OrderContactWords, OnlyAnHttpsAddressIsEverOpenedAndAnHttpCheckoutDoesNotHideIt) {
    const struct {
        const char* name;
        Json answer;
        QString opened;
    } cases[] = {
        {"checkout first", Json{{"checkout_url", "https://a.test/c"}, {"payment_url", "https://a.test/p"}},
         QStringLiteral("https://a.test/c")},
        {"http checkout, https payment",
         Json{{"checkout_url", "http://a.test/c"}, {"payment_url", "https://a.test/p"}},
         QStringLiteral("https://a.test/p")},
        {"payment only", Json{{"payment_url", "https://a.test/p"}}, QStringLiteral("https://a.test/p")},
        {"http only", Json{{"checkout_url", "http://a.test/c"}}, QString()},
        {"another scheme", Json{{"payment_url", "javascript:alert(1)"}}, QString()},
        {"not text", Json{{"checkout_url", 5}, {"payment_url", Json::array()}}, QString()},
        {"no host", Json{{"checkout_url", "https:///x"}}, QString()},
        {"none", Json{{"status", "applied"}}, QString()},
    };
    for (const auto& item : cases) {
        const std::optional<QUrl> link = contactPaymentLink(item.answer);
        // No link is compared as an empty string, so an empty expectation in the table means that
        // nothing may be opened.
        EXPECT_EQ(link ? link->toString() : QString(), item.opened) << item.name;
    }
}

} // namespace
} // namespace brenvik
