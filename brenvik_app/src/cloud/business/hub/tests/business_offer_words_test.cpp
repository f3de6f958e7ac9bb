/*
 * Checks the functions that turn offers, loyalty rules and typed money into the words a business
 * owner reads, in English and Persian. They are called directly with plain values, with no view or
 * session. Mostly tables of input and expected text are run row by row, and each row is traced by
 * its own text or name. Persian expectations also fix the digits, the decimal mark and the
 * invisible marks around pound amounts.
 */
#include "brenvik_app/src/cloud/business/hub/business_offer_words.h"
#include "brenvik_app/src/cloud/business/hub/offer_editor.h"

#include <gtest/gtest.h>

namespace brenvik::offers_testing {
namespace {

// Left-to-right isolation of a money amount in Persian lines.
QString isolatedRun(const QString& text) {
    // U+2066 opens the isolate and U+2069 closes it. Both are invisible, so two texts can look
    // alike in a failure message and still differ by them.
    return QChar(0x2066) + text + QChar(0x2069);
}

struct RuleCase {
    // Holds UTF-8, because of the pound sign, and so is read with fromUtf8; read as Latin-1, "£"
    // would become two characters.
    const char* english;
    QString persian;
};

TEST(BusinessOfferWords, RuleWordsInPersianReplaceTheLongestPhraseFirst) {
    // Longer phrases here contain shorter ones: if "% off" were replaced first, "10% off your
    // first app order" would no longer match its own phrase and would come out half English.
    // Percentages stay bare, while pound amounts are wrapped by isolatedRun.
    const RuleCase cases[] = {
        {"10% off your first app order", QStringLiteral("۱۰٪ تخفیف برای اولین سفارش در برنامه")},
        {"10% off your first online order",
         QStringLiteral("۱۰٪ تخفیف برای اولین سفارش در وب‌سایت")},
        {"15% off your first order", QStringLiteral("۱۵٪ تخفیف برای اولین سفارش")},
        // "orders over" before "over", " off" after "% off".
        {"£5 off orders over £30", isolatedRun(QStringLiteral("£۵")) +
                                       QStringLiteral(" تخفیف برای سفارش بالای ") +
                                       isolatedRun(QStringLiteral("£۳۰"))},
        {"Free delivery over £20",
         QStringLiteral("ارسال رایگان برای خرید بالای ") + isolatedRun(QStringLiteral("£۲۰"))},
        {"20% off selected dishes in the app", QStringLiteral("۲۰٪ تخفیف روی غذاهای انتخابی در برنامه")},
        {"15% off when you come back", QStringLiteral("۱۵٪ تخفیف برای بازگشت شما")},
        {"Free delivery online", QStringLiteral("ارسال رایگان در وب‌سایت")},
        // Case-sensitive: other spellings stay English.
        {"FREE DELIVERY Online", QStringLiteral("FREE DELIVERY Online")},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(ruleWords(QStringLiteral("fa"), QString::fromUtf8(c.english)), c.persian);
        EXPECT_EQ(ruleWords(QStringLiteral("faDigits"), QString::fromUtf8(c.english)), c.persian);
        // The English wording must hand the text back unchanged, so callers need not check the
        // wording first.
        EXPECT_EQ(ruleWords(QStringLiteral("en"), QString::fromUtf8(c.english)),
                  QString::fromUtf8(c.english));
    }
}

TEST(BusinessOfferWords, OfferTitleFallsBackToRulesThenOffer) {
    // A typed title wins over the label and is left as the owner wrote it: even in Persian "Summer
    // 10%" keeps its Latin digits, while a label goes through the rule words.
    const OfferInfo typed{Json{{"title", "Summer 10%"}, {"label", "10% off"}}};
    EXPECT_EQ(offerTitle("fa", typed), "Summer 10%");
    // An empty title counts as none, so the label is used. With the label empty or missing as
    // well, the general word for an offer remains.
    const OfferInfo label{Json{{"title", ""}, {"label", "10% off your first app order"}}};
    EXPECT_EQ(offerTitle("en", label), "10% off your first app order");
    EXPECT_EQ(offerTitle("fa", label), QStringLiteral("۱۰٪ تخفیف برای اولین سفارش در برنامه"));
    EXPECT_EQ(offerTitle("en", OfferInfo{}), "Offer");
    EXPECT_EQ(offerTitle("fa", OfferInfo{Json{{"label", ""}}}), QStringLiteral("پیشنهاد"));
}

TEST(BusinessOfferWords, TemplateNamesKnownInPersian) {
    EXPECT_EQ(templateName("en", "Happy hour"), "Happy hour");
    EXPECT_EQ(templateName("fa", "Happy hour"), QStringLiteral("ساعت تخفیف"));
    // The whole name is matched, not its parts: the result is the sentence that ruleWords gives
    // for "15% off when you come back".
    EXPECT_EQ(templateName("fa", "Come back: 15% off"), QStringLiteral("۱۵٪ تخفیف برای بازگشت شما"));
    // An unknown name stays, with Persian digits.
    EXPECT_EQ(templateName("fa", "Lunch 2"), QStringLiteral("Lunch ۲"));
}

struct SummaryCase {
    const char* name;
    const char* wording;
    Json loyalty;
    QString line;
};

TEST(BusinessOfferWords, LoyaltySummaryPerWordingAndReward) {
    // No "reward" key is given here, and the summary then shows both lines, earning first, joined
    // by a semicolon.
    const Json points = {{"earn", "2 points for every £1"}, {"reward_text", "100 points = £5.50 off"}};
    // The earn line is filled in on purpose: for stamps it must not reach the summary.
    const Json stamps = {{"reward", "stamps"},
                         {"earn", "A stamp for every chosen dish"},
                         {"reward_text", "Every 8th one free"}};
    // In the Persian points row £5.50 changes its digits and its decimal mark, and each pound
    // amount gets an isolate of its own. A line without a known phrase stays as it is rather than
    // being half translated.
    const SummaryCase cases[] = {
        {"nothing written", "en", Json::object(), "Customers collect points"},
        {"nothing written fa", "fa", Json::object(), QStringLiteral("مشتریان امتیاز جمع کنند")},
        {"points", "en", points, "2 points for every £1; 100 points = £5.50 off"},
        {"points without reward text", "en", Json{{"earn", "1 point for every £1"}}, "1 point for every £1"},
        {"stamps show the reward only", "en", stamps, "Every 8th one free"},
        {"points fa", "fa", points,
         QStringLiteral("۲ امتیاز بهازای هر ") + isolatedRun(QStringLiteral("£۱")) +
             QStringLiteral("؛ ۱۰۰ امتیاز = ") + isolatedRun(QStringLiteral("£۵٫۵۰")) +
             QStringLiteral(" تخفیف")},
        {"stamps fa", "fa", stamps, QStringLiteral("از هر ۸ عدد، یکی رایگان")},
        {"unknown lines stay English", "fa", Json{{"earn", "Double points on Mondays"}},
         "Double points on Mondays"},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loyaltySummary(QString::fromLatin1(c.wording), LoyaltyInfo{c.loyalty}), c.line);
    }
}

struct MoneyCase {
    const char* typed;
    // Empty means that the text is no amount; zero is a valid amount and must stay distinct from
    // it.
    std::optional<qint64> pence;
};

TEST(BusinessOfferWords, MoneyPenceReadsTypedAmounts) {
    // Commas and outer spaces are dropped, so "1,250.50" gives 125050. A third decimal is rounded:
    // 12.345 is 1234.5 pence and becomes 1235. Persian and Arabic digits are both read. Trailing
    // words refuse the whole text, and so does 1e400, which is beyond the range of a double.
    const MoneyCase cases[] = {
        {"5", 500},
        {"£5", 500},
        {"5.5", 550},
        {"5.50", 550},
        {" 20 ", 2000},
        {"1,250.50", 125050},
        {"12.345", 1235},
        {"۵٫۵", 550},
        {"٢٠", 2000},
        {"0", 0},
        {"", std::nullopt},
        {"five", std::nullopt},
        {"5 pounds", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(moneyPence(QString::fromUtf8(c.typed)), c.pence);
    }
    // The way back shows pence only when there are some: 500 gives "5", but 550 gives "5.50" with
    // both decimals.
    EXPECT_EQ(poundsText(500), "5");
    EXPECT_EQ(poundsText(550), "5.50");
    EXPECT_EQ(poundsText(0), "0");
}

TEST(BusinessOfferWords, FilledTextsKeepWhatFillsThem) {
    EXPECT_EQ(offerWord("en", "The reward (%1 off)", QStringLiteral("£")), "The reward (£ off)");
    // Persian digits for the text around it, none for the place holder nor the dish name put in.
    for (const char* wording : {"fa", "faDigits"}) {
        SCOPED_TRACE(wording);
        EXPECT_EQ(offerWord(wording, "The reward (%1 off)", QStringLiteral("£")),
                  QStringLiteral("پاداش (تخفیف به £)"));
        EXPECT_EQ(offerWord(wording, "Remove %1", QStringLiteral("Pizza 2")), QStringLiteral("حذف Pizza 2"));
    }
    // These digits belong to the sentence itself, so they are converted, and the point in 12.5
    // becomes the Persian decimal mark.
    EXPECT_EQ(offerWord("faDigits", "Type a percent, like 10 or 12.5."),
              QStringLiteral("درصد را با عدد بنویسید، مثلاً ۱۰ یا ۱۲٫۵."));
}

TEST(BusinessOfferWords, PickerLabelsInTheWording) {
    const DishPickerLabels english = pickerLabels("en");
    EXPECT_EQ(english.empty, "No dishes on this menu.");
    EXPECT_EQ(english.removeTooltipOf("Soup"), "Remove Soup");
    EXPECT_EQ(english.searchLabelOf("Choose dishes"), "Search dishes or categories");
    EXPECT_EQ(english.priceDirection, Qt::LeftToRight);
    // The second argument replaces the line for an empty menu; the English labels above, made
    // without it, show the default line.
    const DishPickerLabels persian = pickerLabels("fa", QStringLiteral("ابتدا غذاها را به منو اضافه کنید."));
    EXPECT_EQ(persian.empty, QStringLiteral("ابتدا غذاها را به منو اضافه کنید."));
    EXPECT_EQ(persian.removeTooltipOf("Soup"), QStringLiteral("حذف Soup"));
    EXPECT_EQ(persian.otherCategory, QStringLiteral("سایر غذاها"));
}

} // namespace
} // namespace brenvik::offers_testing
