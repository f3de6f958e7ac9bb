/*
 * Checks, without a session or a screen, how billing becomes the words on the payment screen. JSON
 * is parsed into billing, paymentViewOf picks the view from it, and paymentWording turns view,
 * billing, ownership and locale into title, text, button label and the line for a check that
 * changed nothing. English is covered by a table that runs the whole path; Persian passes the view
 * in directly and looks at dates, digits and text direction.
 */
#include "brenvik_app/src/cloud/sign_in/payment_screen_texts.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// A null pointer gives no billing at all, which is a different input from billing that was read
// but has no payment problem.
std::optional<Billing> billingOf(const char* json) {
    if (!json)
        return std::nullopt;
    return Billing::fromJson(Json::parse(json));
}

// Noon UTC is still 14 March in zones from UTC−12 up to just short of UTC+12, so the expected date
// hardly depends on the machine's zone. The currency is left out on purpose, so the English row
// can expect pounds.
const char* const archivedDated =
    R"({"status": "archived", "paymentProblem": {"archivedAt": "2026-03-14T12:00:00Z", "amountCents": 1900}})";

TEST(PaymentScreenTexts, EachBillingGetsItsViewAndWording) {
    // The view depends on the status first: restoring set to true counts only when the status is
    // archived, so the active row stays "inactive". Amounts are in hundredths and lose empty
    // decimals: 1900 gives £19, while 2550 in usd gives $25.50. An amount of 0 is treated like a
    // missing one, and a missing date drops just its own phrase.
    const struct {
        const char* name;
        const char* billing;
        bool owner;
        const char* view;
        const char* title;
        const char* text;
        const char* check;
        const char* still;
    } cases[] = {
        {"no billing", nullptr, true, "inactive", "This workspace’s plan isn’t active",
         "It opens here once its plan is active.", "Check again", "It isn’t active yet."},
        {"not archived", R"({"status": "past_due"})", true, "inactive", "This workspace’s plan isn’t active",
         "It opens here once its plan is active.", "Check again", "It isn’t active yet."},
        {"restoring only counts while archived",
         R"({"status": "active", "paymentProblem": {"restoring": true}})", true, "inactive",
         "This workspace’s plan isn’t active", "It opens here once its plan is active.", "Check again",
         "It isn’t active yet."},
        {"restoring", R"({"status": "archived", "paymentProblem": {"restoring": true}})", true, "restoring",
         "Restoring your data",
         "Thank you for paying. Everything is being restored from the archive; this can take a few minutes. "
         "We’ll email you when it’s back.",
         "Check again",
         "We haven’t received the payment yet. It can take a minute (a Direct Debit a few days); try again "
         "shortly."},
        {"archived without a problem", R"({"status": "archived"})", true, "pay", "Your account was archived",
         "Your account was archived because of unpaid invoices. Your data is kept safely for 12 months. Pay "
         "to restore everything.",
         "I’ve paid — continue",
         "We haven’t received the payment yet. It can take a minute (a Direct Debit a few days); try again "
         "shortly."},
        {"dated, with an amount in the default currency", archivedDated, true, "pay",
         "Your account was archived",
         "Your account was archived on 14 March 2026 because of unpaid invoices. Your data is kept safely "
         "for 12 months. Pay £19 to restore everything.",
         "I’ve paid — continue",
         "We haven’t received the payment yet. It can take a minute (a Direct Debit a few days); try again "
         "shortly."},
        {"a zero amount names none",
         R"({"status": "archived", "paymentProblem": {"amountCents": 0, "currency": "eur", "restoring": false}})",
         true, "pay", "Your account was archived",
         "Your account was archived because of unpaid invoices. Your data is kept safely for 12 months. Pay "
         "to restore everything.",
         "I’ve paid — continue",
         "We haven’t received the payment yet. It can take a minute (a Direct Debit a few days); try again "
         "shortly."},
        {"another currency",
         R"({"status": "archived", "paymentProblem": {"amountCents": 2550, "currency": "usd"}})", true, "pay",
         "Your account was archived",
         "Your account was archived because of unpaid invoices. Your data is kept safely for 12 months. Pay "
         "$25.50 to restore everything.",
         "I’ve paid — continue",
         "We haven’t received the payment yet. It can take a minute (a Direct Debit a few days); try again "
         "shortly."},
        {"not the owner", R"({"status": "archived"})", false, "pay", "Your account was archived",
         "Your account was archived because of unpaid invoices. Your data is kept safely for 12 months. Pay "
         "to restore everything. Only the workspace owner can pay.",
         "I’ve paid — continue",
         "We haven’t received the payment yet. It can take a minute (a Direct Debit a few days); try again "
         "shortly."},
    };
    for (const auto& c : cases) {
        const std::optional<Billing> billing = billingOf(c.billing);
        // The view found here is passed on to the wording, so a wrong choice also shows up as
        // wrong title and text in the same row.
        const PaymentView view = paymentViewOf(billing);
        // The table's literals hold curly apostrophes, dashes and pound signs, so they are decoded
        // as UTF-8 before comparing.
        EXPECT_EQ(paymentViewName(view), QString::fromUtf8(c.view)) << c.name;
        // Ownership adds a closing sentence to the pay text for people who can't pay; title,
        // button label and check line stay the same.
        const PaymentWording words = paymentWording(view, billing, c.owner, QStringLiteral("en"));
        EXPECT_EQ(words.title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(words.text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(words.check, QString::fromUtf8(c.check)) << c.name;
        EXPECT_EQ(words.stillArchived, QString::fromUtf8(c.still)) << c.name;
    }
}

TEST(PaymentScreenTexts, PersianUsesSolarDatesPersianDigitsAndIsolatesTheAmount) {
    const std::optional<Billing> dated = billingOf(archivedDated);
    // The same billing as the dated English row, so only the locale differs: 14 March 2026 becomes
    // 23 Esfand 1404 in the solar calendar, and 1900 becomes £19 in Persian digits.
    const PaymentWording owner = paymentWording(PaymentView::pay, dated, true, QStringLiteral("fa"));
    EXPECT_EQ(owner.title, QStringLiteral("حساب شما بایگانی شد"));
    // U+2066 and U+2069 wrap the amount in a left-to-right isolate, which keeps the pound sign and
    // digits in order inside right-to-left text. U+200C is the zero-width non-joiner of Persian
    // spelling; written as escapes, these invisible characters can be seen and must match exactly.
    EXPECT_EQ(owner.text,
              QStringLiteral("حساب شما در ۲۳ اسفند ۱۴۰۴ بهخاطر صورت\u200Cحساب\u200Cهای پرداخت\u200Cنشده "
                             "بایگانی شد. داده\u200Cهای شما ۱۲ ماه با امنیت نگه داشته می\u200Cشود. برای "
                             "بازگرداندن همه\u200Cچیز \u2066£۱۹\u2069 بپردازید."));
    EXPECT_EQ(owner.check, QStringLiteral("پرداخت کردم — ادامه"));

    // With neither date nor amount the sentence isn't just shortened: the closing verb changes
    // too, so the Persian text without an amount needs its own wording. The owner-only sentence
    // follows at the end.
    const PaymentWording clerk =
        paymentWording(PaymentView::pay, billingOf(R"({"status": "archived"})"), false, QStringLiteral("fa"));
    EXPECT_EQ(clerk.text,
              QStringLiteral("حساب شما بهخاطر صورت\u200Cحساب\u200Cهای پرداخت\u200Cنشده بایگانی شد. "
                             "داده\u200Cهای شما ۱۲ ماه با امنیت نگه داشته می\u200Cشود. برای بازگرداندن "
                             "همه\u200Cچیز پرداخت کنید. فقط مالک این فضای کاری می\u200Cتواند پرداخت کند."));

    // The view is given directly with no billing, although paymentViewOf would answer "inactive"
    // for that. It shows that the restoring wording needs nothing from the billing.
    const PaymentWording restoring =
        paymentWording(PaymentView::restoring, std::nullopt, true, QStringLiteral("fa"));
    EXPECT_EQ(restoring.title, QStringLiteral("در حال بازگرداندن داده\u200Cهای شما"));
    EXPECT_EQ(restoring.stillArchived,
              QStringLiteral("هنوز پرداخت به دست ما نرسیده است. ممکن است یک دقیقه (برداشت مستقیم چند روز) "
                             "طول بکشد؛ کمی بعد دوباره امتحان کنید."));
    // The inactive view has its own, shorter line, because no payment is being waited for there.
    EXPECT_EQ(paymentWording(PaymentView::inactive, std::nullopt, true, QStringLiteral("fa")).stillArchived,
              QStringLiteral("هنوز فعال نشده است."));
}

} // namespace
} // namespace brenvik
