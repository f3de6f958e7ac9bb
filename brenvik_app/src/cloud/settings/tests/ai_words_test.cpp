/*
 * Checks how the AI settings turn data into display text and service answers into records. The
 * first tests pass a wording key ("en", "fa" or "faDigits") with amounts, months, statuses or
 * purpose rows and compare the text that comes back. The last two parse JSON into AiChoice and
 * AiUsage and fix which malformed input is tolerated and which throws ApiException. Every test
 * works on literals alone, so they share no state and can run in any order.
 */
#include "brenvik_app/src/cloud/settings/ai/ai_records.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"

#include "brenvik_environment/api_exception.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

// Both marks are invisible when printed, so a text that lacks one looks the same as the expected
// text in a failure message.
const QString lri = QStringLiteral("\u2066");
const QString pdi = QStringLiteral("\u2069");

TEST(AiMoneyTexts, PenceAreRoundedAndWrittenInPenceOrPounds) {
    const struct {
        double pence;
        const char* text;
    } cases[] = {
        {0.3, "under 1p"}, {0.5, "1p"},   {0, "£0.00"},     {45, "45p"},      {99.4, "99p"},
        {99.6, "£1"},      {1200, "£12"}, {1250, "£12.50"}, {1205, "£12.05"}, {-40, "-40p"},
        {-150, "£-1.50"},  {-0.4, "0p"},  {2.5, "3p"},      {-2.5, "-3p"},    {123456789, "£1234567.89"},
    };
    // The pound sign lies outside ASCII, so the expected texts are decoded as UTF-8; reading them
    // as Latin-1 would split it into two characters.
    for (const auto& c : cases)
        EXPECT_EQ(penceText(c.pence), QString::fromUtf8(c.text)) << c.pence;
}

TEST(AiMoneyTexts, PersianAmountsStandInALeftToRightIsolateWithPersianDigits) {
    // Both Persian keys must give the same amounts, Persian digits included.
    for (const char* wording : {"fa", "faDigits"}) {
        SCOPED_TRACE(wording);
        const QString persian = QString::fromLatin1(wording);
        // This phrase is compared whole, so it must come without direction marks, unlike the two
        // amounts below.
        EXPECT_EQ(pencePerUnitText(persian, 0.2), QStringLiteral("کمتر از ۱ پنس"));
        const QString pounds = pencePerUnitText(persian, 1250);
        EXPECT_TRUE(pounds.startsWith(lri) && pounds.endsWith(pdi)) << pounds.toStdString();
        EXPECT_TRUE(pounds.contains(QStringLiteral("۱۲"))) << pounds.toStdString();
        // 1250 contains a 1, so a digit left unconverted would show up here.
        EXPECT_FALSE(pounds.contains(u'1')) << pounds.toStdString();
        // Pence read as a Persian number and word, right to left.
        EXPECT_EQ(pencePerUnitText(persian, 45), QStringLiteral("\u2067۴۵ پنس\u2069"));
    }
    EXPECT_EQ(pencePerUnitText(QStringLiteral("en"), 0.2), QStringLiteral("under 1p"));
    EXPECT_EQ(pencePerUnitText(QStringLiteral("en"), 1250), QStringLiteral("£12.50"));
}

TEST(AiMoneyTexts, MonthsBillStatusesAndSeparators) {
    EXPECT_EQ(monthText(QStringLiteral("en"), QStringLiteral("2026-03")), QStringLiteral("March 2026"));
    // The month number may have one digit. Text that is not a four-digit year with a month from 1
    // to 12 comes back unchanged, as the list below shows with month 13, month 00 and a two-digit
    // year.
    EXPECT_EQ(monthText(QStringLiteral("en"), QStringLiteral("2026-1")), QStringLiteral("January 2026"));
    for (const char* odd : {"", "2026-13", "March", "26-03", "2026-00", "2026-123"})
        EXPECT_EQ(monthText(QStringLiteral("en"), QString::fromLatin1(odd)), QString::fromLatin1(odd)) << odd;
    // Persian: the Solar Hijri span of the month, Esfand 10 to Farvardin 11 for March 2026.
    const QString span = monthText(QStringLiteral("faDigits"), QStringLiteral("2026-03"));
    EXPECT_TRUE(span.contains(QStringLiteral(" – "))) << span.toStdString();
    EXPECT_TRUE(span.startsWith(QStringLiteral("۱۰ "))) << span.toStdString();
    EXPECT_TRUE(span.contains(QStringLiteral("۱۱ "))) << span.toStdString();
    // The span crosses the Persian new year: 1 Farvardin 1405 is 21 March 2026, so the month's
    // last day carries the year 1405 although its first day still lies in 1404.
    EXPECT_TRUE(span.contains(QStringLiteral("۱۴۰۵"))) << span.toStdString();

    const struct {
        const char* status;
        const char* english;
        const char16_t* persian;
    } statuses[] = {
        {"free", "Nothing to pay", u"پرداختی ندارد"},
        {"pending", "To be charged", u"پرداخت می\u200cشود"},
        {"no_customer", "To be charged", u"پرداخت می\u200cشود"},
        {"invoiced", "Invoiced", u"صورت\u200cحساب صادر شد"},
        {"added", "On your next invoice", u"در صورت\u200cحساب بعدی شما"},
        {"paid", "Paid", u"پرداخت\u200cشده"},
        {"failed", "Payment failed", u"پرداخت ناموفق بود"},
        {"refunded_later", "refunded_later", u"refunded_later"},
    };
    for (const auto& s : statuses) {
        const QString status = QString::fromLatin1(s.status);
        EXPECT_EQ(aiBillStatusText(QStringLiteral("en"), status), QString::fromLatin1(s.english)) << s.status;
        EXPECT_EQ(aiBillStatusText(QStringLiteral("fa"), status), QString::fromUtf16(s.persian)) << s.status;
    }
    EXPECT_EQ(aiListSeparator(QStringLiteral("en")), QStringLiteral("·"));
    EXPECT_EQ(aiListSeparator(QStringLiteral("faDigits")), QStringLiteral("،"));
}

TEST(AiPurposeRowTexts, UseCountsAndAmounts) {
    // Only 1 takes the singular, so 0 gives "0 calls". Both call purposes count calls; the other
    // purposes here, the empty one included, fall back to "uses".
    const struct {
        const char* purpose;
        qint64 uses;
        const char* english;
    } counts[] = {
        {"call", 0, "0 calls"},        {"call", 1, "1 call"},        {"call_minutes", 12, "12 calls"},
        {"chat", 1, "1 use"},          {"menu_import", 3, "3 uses"}, {"", 1, "1 use"},
        {"call_minutes", 1, "1 call"},
    };
    for (const auto& c : counts)
        EXPECT_EQ(purposeUsesText(QStringLiteral("en"), QString::fromLatin1(c.purpose), c.uses),
                  QString::fromLatin1(c.english))
            << c.purpose << " " << c.uses;
    EXPECT_EQ(purposeUsesText(QStringLiteral("faDigits"), QStringLiteral("call"), 12),
              QStringLiteral("۱۲ تماس"));

    // The closing flag outranks the amount: the first row has 120 pence but reads "In your
    // minutes", while the second, with the flag off, has its 0.2 pence written out.
    const std::vector<AiPurposeRow> rows{
        {QStringLiteral("call"), QStringLiteral("Answering calls"), 4, 120, true},
        {QStringLiteral("chat"), QStringLiteral("<b>Chats</b>"), 1, 0.2, false}};
    const QVariantList texts = purposeRowTexts(QStringLiteral("en"), rows);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].toMap()["amount"], QStringLiteral("In your minutes"));
    EXPECT_EQ(texts[0].toMap()["uses"], QStringLiteral("4 calls"));
    // Markup in a label passes through unescaped, so whatever displays it has to treat it as plain
    // text.
    EXPECT_EQ(texts[1].toMap()["label"], QStringLiteral("<b>Chats</b>"));
    EXPECT_EQ(texts[1].toMap()["amount"], QStringLiteral("under 1p"));
}

TEST(AiRecords, TheChoiceListsProvidersByCodeWhenUnnamedAndRefusesOtherShapes) {
    // Inside a provider, numbers and booleans are turned into text, and a missing name falls back
    // to the code, as for "mistral".
    const AiChoice choice = AiChoice::fromJson(Json::parse(R"({"providers": [
        {"code": "openai", "name": "OpenAI"}, {"code": "mistral"}, {"code": 7, "name": true}],
        "current": "openai"})"));
    ASSERT_EQ(choice.providers.size(), 3u);
    EXPECT_EQ(choice.providers[1].name, QStringLiteral("mistral"));
    EXPECT_EQ(choice.providers[2].code, QStringLiteral("7"));
    EXPECT_EQ(choice.providers[2].name, QStringLiteral("true"));
    EXPECT_EQ(choice.current, QStringLiteral("openai"));
    EXPECT_EQ(choice.chosen, std::nullopt);
    EXPECT_TRUE(AiChoice::fromJson(Json::object()).providers.empty());

    // The outer shape is strict: one entry that is not an object refuses the whole answer, and a
    // numeric "current" throws although a numeric provider code is accepted.
    for (const char* odd : {R"({"providers": [{"code": "a"}, "b"]})", R"({"providers": {"code": "a"}})",
                            R"({"current": 3})", R"({"chosen": ["a"]})"})
        EXPECT_THROW(AiChoice::fromJson(Json::parse(odd)), ApiException) << odd;
}

TEST(AiRecords, TheUsageFailsWholeOnAWrongTypeAndReadsItsListsLeniently) {
    // The two lists are treated differently. A bad value inside "byPurpose" falls back to a
    // default, while in "past" a wrong type within an object throws, as the last cases show.
    const AiUsage usage = AiUsage::fromJson(Json::parse(R"({"month": "2026-03", "chargedPence": 912.6,
        "allowancePence": 500.9, "capPence": 2000, "limitPence": 2500, "overPence": 413, "cardOnFile": true,
        "reached": "yes", "capOwn": 1, "warning": "near",
        "byPurpose": [{"purpose": "call", "uses": 3, "chargedPence": 41.5, "included": true}, 4,
                      {"purpose": 9, "uses": "many", "chargedPence": "x"}, {"label": "Menus"}],
        "past": [{"month": "2026-02", "status": "paid", "billedPence": 500, "vatPence": 100}, "skip"]})"));
    EXPECT_EQ(usage.month, QStringLiteral("2026-03"));
    EXPECT_DOUBLE_EQ(usage.chargedPence, 912.6);
    // The allowance is cut to whole pence, not rounded: 500.9 gives 500, while the charge above
    // keeps its fraction.
    EXPECT_EQ(usage.allowancePence, 500);
    EXPECT_TRUE(usage.cardOnFile);
    // Only exactly true counts.
    EXPECT_FALSE(usage.reached);
    EXPECT_FALSE(usage.capOwn);
    EXPECT_EQ(usage.warning, QStringLiteral("near"));
    // Four entries give three rows, because the bare 4 is dropped.
    ASSERT_EQ(usage.byPurpose.size(), 3u);
    EXPECT_TRUE(usage.byPurpose[0].included);
    EXPECT_EQ(usage.byPurpose[0].label, QStringLiteral("call"));
    EXPECT_EQ(usage.byPurpose[1].purpose, QStringLiteral("9"));
    EXPECT_EQ(usage.byPurpose[1].uses, 0);
    EXPECT_EQ(usage.byPurpose[1].chargedPence, 0);
    EXPECT_EQ(usage.byPurpose[2].purpose, QString());
    EXPECT_EQ(usage.byPurpose[2].label, QStringLiteral("Menus"));
    ASSERT_EQ(usage.past.size(), 1u);
    EXPECT_EQ(usage.past[0].vatPence, 100);

    // A "byPurpose" that is no list counts as empty, whereas a "past" of the wrong shape throws
    // below.
    const AiUsage empty = AiUsage::fromJson(Json::parse(R"({"byPurpose": "none"})"));
    EXPECT_EQ(empty.month, QString());
    EXPECT_EQ(empty.limitPence, 0);
    EXPECT_TRUE(empty.byPurpose.empty());

    for (const char* odd :
         {R"({"month": 202603})", R"({"chargedPence": "12"})", R"({"limitPence": true})", R"({"warning": 1})",
          R"({"past": {}})", R"({"past": [{"billedPence": "5"}]})", R"({"past": [{"status": false}]})"})
        EXPECT_THROW(AiUsage::fromJson(Json::parse(odd)), ApiException) << odd;
}

} // namespace
} // namespace brenvik
