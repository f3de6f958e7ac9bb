/*
 * Turns the English texts of the offers screen into the wording asked for, in three ways: fixed
 * texts are looked up whole, rule descriptions are replaced phrase by phrase, and loyalty lines
 * are taken apart with patterns and rebuilt. English wordings skip the tables and get their text
 * back, with place holders filled. Text that no table or pattern knows stays in English instead of
 * failing. The tables and patterns are function statics, built at first use and read only after
 * that. Amounts and digits are worded last, by orderLineWords or localDigits, once the phrases
 * around them are settled.
 */
#include "brenvik_app/src/cloud/business/hub/business_offer_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"

#include <QHash>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace brenvik {

namespace {

using OfferPhrase = std::pair<QString, QString>;

// The rule phrases in the order they are tried at each position: longer phrases before the shorter ones
// they contain.
const std::vector<OfferPhrase>& rulePhrases() {
    // Matching is case-sensitive, so "Free delivery" is found only with its capital and the other
    // phrases only in lower case. The last two differ by the percent sign: in "10% off" the sign
    // is replaced together with the word, while "£5 off" matches only " off", whose leading space
    // is repeated in the Persian so that the amount and the word stay apart.
    static const std::vector<OfferPhrase> phrases{
        {QStringLiteral("Free delivery"), QStringLiteral("ارسال رایگان")},
        {QStringLiteral("your first app order"), QStringLiteral("برای اولین سفارش در برنامه")},
        {QStringLiteral("your first online order"), QStringLiteral("برای اولین سفارش در وب\u200Cسایت")},
        {QStringLiteral("your first order"), QStringLiteral("برای اولین سفارش")},
        {QStringLiteral("selected dishes"), QStringLiteral("روی غذاهای انتخابی")},
        {QStringLiteral("when you come back"), QStringLiteral("برای بازگشت شما")},
        {QStringLiteral("in the app"), QStringLiteral("در برنامه")},
        {QStringLiteral("online"), QStringLiteral("در وب\u200Cسایت")},
        {QStringLiteral("orders over"), QStringLiteral("برای سفارش بالای")},
        {QStringLiteral("over"), QStringLiteral("برای خرید بالای")},
        {QStringLiteral("% off"), QStringLiteral("٪ تخفیف")},
        {QStringLiteral(" off"), QStringLiteral(" تخفیف")},
    };
    return phrases;
}

const QHash<QString, QString>& offerTemplateNames() {
    // Keys are whole names compared character by character, including the en dash in the weekday
    // hours and the curly apostrophe in "we’ve". A name that differs in one character is not
    // found, and templateName then goes on with the English one.
    static const QHash<QString, QString> names{
        {QStringLiteral("10% off first app order"), QStringLiteral("۱۰٪ تخفیف اولین سفارش در برنامه")},
        {QStringLiteral("Free delivery over £20"), QStringLiteral("ارسال رایگان برای خرید بالای £20")},
        {QStringLiteral("£5 off orders over £30"), QStringLiteral("£5 تخفیف برای سفارش بالای £30")},
        {QStringLiteral("Happy hour"), QStringLiteral("ساعت تخفیف")},
        {QStringLiteral("Come back: 15% off"), QStringLiteral("۱۵٪ تخفیف برای بازگشت شما")},
        {QStringLiteral("Happy hour: 20% off, 4–6pm weekdays"),
         QStringLiteral("ساعت تخفیف: ۲۰٪ تخفیف، روزهای کاری از ۱۶ تا ۱۸")},
        {QStringLiteral("15% off: we’ve missed you"), QStringLiteral("۱۵٪ تخفیف: دلتنگتان بودیم")},
    };
    return names;
}

const QHash<QString, QString>& offerTexts() {
    // A key must equal the text given to offerWord exactly, with its ellipsis, curly quotes and
    // end spaces; a miss shows English without any error. "Code " and "Code" are two entries with
    // different Persian, so trimming a key would pick the wrong one. Where a key has "%1" its
    // Persian needs it too, or the argument has no place to go and is lost.
    static const QHash<QString, QString> table{
        {QStringLiteral("Discounts and codes for your customers, in the Brenvik Food app and on your "
                        "website. You pay for them out of the order: Brenvik never adds to them."),
         QStringLiteral("تخفیف و کد ویژه مشتریان شما در برنویک فود و وب\u200Cسایتتان. هزینه تخفیف از سهم شما "
                        "از سفارش کم می\u200Cشود؛ برنویک سهمی به آن اضافه نمی\u200Cکند.")},
        {QStringLiteral("Offers"), QStringLiteral("پیشنهادها")},
        {QStringLiteral("New offer"), QStringLiteral("پیشنهاد تازه")},
        {QStringLiteral("No offers yet"), QStringLiteral("هنوز پیشنهادی ندارید")},
        {QStringLiteral("Start from a ready-made one: 10% off a first app order, free delivery over £20…"),
         QStringLiteral("با یک پیشنهاد آماده شروع کنید: ۱۰٪ تخفیف اولین سفارش در برنامه، ارسال رایگان برای "
                        "خرید بالای £20 و…")},
        {QStringLiteral("Saving…"), QStringLiteral("در حال ذخیره…")},
        {QStringLiteral("Code "), QStringLiteral("کد ")},
        {QStringLiteral("Applied by itself"), QStringLiteral("اعمال خودکار")},
        {QStringLiteral("until "), QStringLiteral("تا ")},
        {QStringLiteral("Points"), QStringLiteral("امتیازها")},
        {QStringLiteral("On: "), QStringLiteral("روشن است: ")},
        {QStringLiteral("Off. Customers can collect points on every order and get money off later."),
         QStringLiteral(
             "خاموش است. مشتریان می\u200Cتوانند با هر سفارش امتیاز جمع کنند و بعداً تخفیف بگیرند.")},
        {QStringLiteral("Change"), QStringLiteral("ویرایش")},
        {QStringLiteral("Set up"), QStringLiteral("راه\u200Cاندازی")},
        {QStringLiteral("Retry"), QStringLiteral("تلاش دوباره")},
        {QStringLiteral("Start from"), QStringLiteral("شروع با")},
        {QStringLiteral("A blank offer"), QStringLiteral("پیشنهاد دلخواه")},
        {QStringLiteral("Offer"), QStringLiteral("پیشنهاد")},
        {QStringLiteral("Customers collect points"), QStringLiteral("مشتریان امتیاز جمع کنند")},
        {QStringLiteral("Change the offer"), QStringLiteral("ویرایش پیشنهاد")},
        {QStringLiteral("Removed dish"), QStringLiteral("غذای حذف\u200Cشده")},
        {QStringLiteral("What it takes off"), QStringLiteral("نوع تخفیف")},
        {QStringLiteral("A percentage off"), QStringLiteral("تخفیف درصدی")},
        {QStringLiteral("Money off"), QStringLiteral("تخفیف مبلغی")},
        {QStringLiteral("Percent off"), QStringLiteral("درصد تخفیف")},
        {QStringLiteral("Money off (%1)"), QStringLiteral("مبلغ تخفیف (%1)")},
        {QStringLiteral("Applies to"), QStringLiteral("اعمال روی")},
        {QStringLiteral("The whole order"), QStringLiteral("کل سفارش")},
        {QStringLiteral("Chosen dishes or categories"), QStringLiteral("غذاها یا دسته\u200Cهای انتخابی")},
        {QStringLiteral("Choose dishes"), QStringLiteral("انتخاب غذاها")},
        {QStringLiteral("Choose categories"), QStringLiteral("انتخاب دسته\u200Cها")},
        {QStringLiteral("Retry menu"), QStringLiteral("دریافت دوباره منو")},
        {QStringLiteral("Least the food comes to (%1)"), QStringLiteral("حداقل مبلغ غذا (%1)")},
        {QStringLiteral("Empty: any order."), QStringLiteral("خالی: همه سفارش\u200Cها.")},
        {QStringLiteral("Who gets it"), QStringLiteral("ویژه چه کسانی")},
        {QStringLiteral("Everyone"), QStringLiteral("همه مشتریان")},
        {QStringLiteral("Their first order only"), QStringLiteral("فقط اولین سفارش")},
        {QStringLiteral("Customers coming back"), QStringLiteral("مشتریان بازگشته")},
        {QStringLiteral("Not ordered for (days)"), QStringLiteral("مدت بدون سفارش (روز)")},
        {QStringLiteral("Where"), QStringLiteral("محل استفاده")},
        {QStringLiteral("The Brenvik app and your website"),
         QStringLiteral("برنامه برنویک و وب\u200Cسایت شما")},
        {QStringLiteral("The Brenvik app only"), QStringLiteral("فقط برنامه برنویک")},
        {QStringLiteral("Your website only"), QStringLiteral("فقط وب\u200Cسایت شما")},
        {QStringLiteral("Code"), QStringLiteral("کد تخفیف")},
        {QStringLiteral(
             "Empty: it’s applied by itself. With a code (e.g. WELCOME10) only who types it gets it."),
         QStringLiteral("خالی: تخفیف خودکار اعمال می\u200Cشود. اگر کد بگذارید، فقط مشتریانی که آن را وارد "
                        "کنند تخفیف می\u200Cگیرند.")},
        {QStringLiteral("Last day"), QStringLiteral("آخرین روز")},
        {QStringLiteral("No end"), QStringLiteral("بدون پایان")},
        {QStringLiteral("Clear end date"), QStringLiteral("پاک کردن تاریخ پایان")},
        {QStringLiteral("Empty: until you turn it off."), QStringLiteral("خالی: تا وقتی آن را خاموش کنید.")},
        {QStringLiteral("Name customers see"), QStringLiteral("نامی که مشتری می\u200Cبیند")},
        {QStringLiteral("Empty: made from the rules, e.g. “10% off your first app order”."),
         QStringLiteral("خالی: نام از شرایط پیشنهاد ساخته می\u200Cشود؛ مثلاً «۱۰٪ تخفیف اولین سفارش».")},
        {QStringLiteral("On now"), QStringLiteral("اکنون فعال است")},
        {QStringLiteral("Take it off"), QStringLiteral("حذف پیشنهاد")},
        {QStringLiteral("Save"), QStringLiteral("ذخیره")},
        {QStringLiteral("Take this offer off?"), QStringLiteral("این پیشنهاد حذف شود؟")},
        {QStringLiteral("Keep it"), QStringLiteral("نگه داشتن")},
        {QStringLiteral("Name, category or tag"), QStringLiteral("نام، دسته یا برچسب")},
        {QStringLiteral("No dishes on this menu."), QStringLiteral("هنوز غذایی در این منو نیست.")},
        {QStringLiteral("No dishes found."), QStringLiteral("غذایی پیدا نشد.")},
        {QStringLiteral("Other dishes"), QStringLiteral("سایر غذاها")},
        {QStringLiteral("Search dishes or categories"), QStringLiteral("جست\u200Cوجوی غذا یا دسته")},
        {QStringLiteral("The reward"), QStringLiteral("پاداش")},
        {QStringLiteral("Points: money off later"), QStringLiteral("امتیاز: تخفیف برای خرید بعدی")},
        {QStringLiteral("Stamps: every so many free"), QStringLiteral("مهر: یک عدد رایگان پس از چند خرید")},
        {QStringLiteral("Points for every %1 spent"), QStringLiteral("امتیاز بهازای هر %1 خرید")},
        {QStringLiteral("Points for a reward"), QStringLiteral("امتیاز لازم برای پاداش")},
        {QStringLiteral("The reward (%1 off)"), QStringLiteral("پاداش (تخفیف به %1)")},
        {QStringLiteral("Stamps for a free one"), QStringLiteral("تعداد مهر برای یک عدد رایگان")},
        {QStringLiteral("Add dishes to your menu first."),
         QStringLiteral("ابتدا غذاها را به منو اضافه کنید.")},
        {QStringLiteral("Dishes that get a stamp"), QStringLiteral("غذاهایی که مهر می\u200Cگیرند")},
        {QStringLiteral("Months points last without an order"),
         QStringLiteral("اعتبار امتیاز بدون سفارش (ماه)")},
        {QStringLiteral("0: they never end."), QStringLiteral("۰: بدون انقضا.")},
        {QStringLiteral("Remove %1"), QStringLiteral("حذف %1")},
        // The forms' own refusals of numbers that do not read.
        {QStringLiteral("Type a percent, like 10 or 12.5."),
         QStringLiteral("درصد را با عدد بنویسید، مثلاً ۱۰ یا ۱۲٫۵.")},
        {QStringLiteral("Type an amount, like 5 or 5.50."),
         QStringLiteral("مبلغ را با عدد بنویسید، مثلاً ۵ یا ۵٫۵۰.")},
        {QStringLiteral("Type an amount, like 20, or leave it empty."),
         QStringLiteral("مبلغ را با عدد بنویسید، مثلاً ۲۰، یا خالی بگذارید.")},
        {QStringLiteral("Type a whole number of days, like 30."),
         QStringLiteral("تعداد روزها را با یک عدد صحیح بنویسید، مثلاً ۳۰.")},
        {QStringLiteral("Type a whole number, like 1."), QStringLiteral("یک عدد صحیح بنویسید، مثلاً ۱.")},
        {QStringLiteral("Type a whole number, like 100."), QStringLiteral("یک عدد صحیح بنویسید، مثلاً ۱۰۰.")},
        {QStringLiteral("Type a whole number, like 10."), QStringLiteral("یک عدد صحیح بنویسید، مثلاً ۱۰.")},
        {QStringLiteral("Type a whole number of months, like 12."),
         QStringLiteral("تعداد ماهها را با یک عدد صحیح بنویسید، مثلاً ۱۲.")},
        {QStringLiteral("Pick a day from today to two years ahead."),
         QStringLiteral("روزی از امروز تا دو سال آینده انتخاب کنید.")},
        {QStringLiteral("Cancel"), QStringLiteral("انصراف")},
        {QStringLiteral("Choose"), QStringLiteral("انتخاب")},
    };
    return table;
}

// One alternation of every phrase, tried in the table's order.
const QRegularExpression& rulePattern() {
    static const QRegularExpression pattern = [] {
        QStringList parts;
        // Escaping keeps a phrase literal even if one with a bracket or a full stop is added. The
        // text a match captures is then exactly a key of the table, which the lookup in ruleWords
        // relies on.
        for (const OfferPhrase& phrase : rulePhrases())
            parts << QRegularExpression::escape(phrase.first);
        return QRegularExpression(parts.join(QLatin1Char('|')));
    }();
    return pattern;
}

// Under "fa" a text keeps the digits it was written with, so those already Persian in the tables,
// as in "۱۰٪", show in both Persian wordings.
QString persianOfferForm(const QString& wording, const QString& persian) {
    return wording == QStringLiteral("faDigits") ? persianDigits(persian) : persian;
}

} // namespace

// The prefix covers "fa" and "faDigits" together; an empty or unknown wording counts as English.
bool offerWordingIsPersian(const QString& wording) {
    return wording.startsWith(QStringLiteral("fa"));
}

QString offerWord(const QString& wording, const QString& english, const std::optional<QString>& arg) {
    // Splitting at the place holder and joining with the argument does the filling: "Remove %1"
    // gives "Remove " and an empty part, and joining them with "Soup" gives "Remove Soup". A text
    // without "%1" is a single part, so joining leaves it unchanged and the argument is ignored.
    QStringList parts = english.split(QStringLiteral("%1"));
    if (offerWordingIsPersian(wording)) {
        const auto found = offerTexts().constFind(english);
        if (found != offerTexts().constEnd()) {
            // Persian digits for the text around the place holder, not for what fills it.
            parts = found->split(QStringLiteral("%1"));
            // The digits are changed while the text is in parts, because the 1 of "%1" is a digit
            // as well and must not be touched before the split.
            for (QString& part : parts)
                part = persianOfferForm(wording, part);
        }
    }
    // Without an argument the place holder is put back, so the caller gets a pattern that can
    // still be filled.
    return parts.join(arg.value_or(QStringLiteral("%1")));
}

QString offerTitle(const QString& wording, const OfferInfo& offer) {
    // A typed title is returned untouched in every wording: neither its words nor its digits are
    // changed.
    const QString title = offer.title();
    if (!title.isEmpty())
        return title;
    const QString label = offer.label();
    // In English an empty label comes straight back from ruleWords, which leads on to the fixed
    // word at the end.
    const QString rules = ruleWords(wording, label.isEmpty() ? title : label);
    if (!rules.isEmpty())
        return rules;
    return offerWord(wording, QStringLiteral("Offer"));
}

// Copies the text from left to right, swapping each phrase found and keeping what lies between.
// For "10% off your first order" it copies "10", replaces "% off", copies the space and replaces
// "your first order". The matches are taken on the original text, so Persian already written is
// not searched again.
QString ruleWords(const QString& wording, const QString& text) {
    if (!offerWordingIsPersian(wording))
        return text;
    // Finds the Persian for a captured phrase. A hash has no order, which does no harm here: the
    // order of trying lives in rulePattern().
    QHash<QString, QString> persian;
    for (const OfferPhrase& phrase : rulePhrases())
        persian.insert(phrase.first, phrase.second);
    QString replaced;
    qsizetype last = 0;
    auto matches = rulePattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // The stretch since the previous match is kept as it was; it is empty when the text starts
        // with a phrase or two phrases touch.
        replaced += QStringView(text).sliced(last, match.capturedStart() - last);
        replaced += persian.value(match.captured());
        last = match.capturedEnd();
    }
    // The rest after the last match. When nothing matched, last is still 0 and this is the whole
    // text.
    replaced += QStringView(text).sliced(last);
    // This has to follow the replacing: it isolates amounts and percentages, and marks put around
    // "10%" beforehand would come between the sign and " off", so that "% off" no longer matched.
    return orderLineWords(wording, replaced);
}

QString templateName(const QString& wording, const QString& name) {
    if (!offerWordingIsPersian(wording))
        return name;
    // The name is its own fallback, so an unknown template keeps its English words but still has
    // its amounts worded like those of the known ones.
    return orderLineWords(wording, offerTemplateNames().value(name, name));
}

QString loyaltySummary(const QString& wording, const LoyaltyInfo& loyalty) {
    // Passing orderLineWords as the money wording makes the amounts of this line look like those
    // in ruleWords. The function is used only during the call.
    return LoyaltyWords::summary(
        wording, loyalty.earn(), [wording](const QString& text) { return orderLineWords(wording, text); },
        loyalty.rewardText(), loyalty.stamps());
}

QString LoyaltyWords::summary(const QString& wording, const QString& earn,
                              const std::function<QString(QString)>& money, const QString& rewardText,
                              bool stamps) {
    // Comes before the split by language and by kind, so a programme with neither line gets the
    // general phrase whether it uses points or stamps. From here on at least one of the two lines
    // has text.
    if (earn.isEmpty() && rewardText.isEmpty())
        return offerWord(wording, QStringLiteral("Customers collect points"));
    // The lines arrive in English, so here they are only chosen and joined. For stamps the reward
    // line alone says everything; for points an empty part is left out, which avoids a separator
    // with nothing beside it.
    if (!offerWordingIsPersian(wording)) {
        if (stamps)
            return rewardText;
        QStringList parts;
        for (const QString& part : {earn, rewardText}) {
            if (!part.isEmpty())
                parts << part;
        }
        return parts.join(QStringLiteral("; "));
    }
    const auto number = [&wording](const QString& digits) { return localDigits(wording, digits); };
    if (stamps) {
        // The anchors demand the whole line: "Every 10th one free" captures "10", and the ordinal
        // ending is dropped because the Persian sentence has no use for it. A line of another
        // shape is shown as it came.
        static const QRegularExpression every(QStringLiteral("^Every (\\d+)(?:st|nd|rd|th) one free$"));
        QString reward = rewardText;
        const QRegularExpressionMatch match = every.match(rewardText);
        if (match.hasMatch())
            reward =
                QStringLiteral("از هر ") + number(match.captured(1)) + QStringLiteral(" عدد، یکی رایگان");
        // With no reward line the earning line stands in, and the check at the top guarantees that
        // it has text.
        return reward.isEmpty() ? earn : reward;
    }
    // The optional "s" accepts both "1 point for every £1" and "10 points for every £1"; the first
    // captures "1" and "£1". In the next pattern "100 points = £5 off" gives "100" and "£5", the
    // closing " off" being left outside the amount.
    static const QRegularExpression earning(QStringLiteral("^(\\d+) points? for every (.+)$"));
    static const QRegularExpression worth(QStringLiteral("^(\\d+) points = (.+) off$"));
    QString earnText = earn;
    // The count and the amount take different routes: number() changes digits only, while money()
    // words a currency amount. If the pattern fails, the English line set just above stays, so the
    // information is not lost.
    if (const QRegularExpressionMatch match = earning.match(earn); match.hasMatch())
        earnText =
            number(match.captured(1)) + QStringLiteral(" امتیاز بهازای هر ") + money(match.captured(2));
    QString rewardLine = rewardText;
    if (const QRegularExpressionMatch match = worth.match(rewardText); match.hasMatch())
        rewardLine = number(match.captured(1)) + QStringLiteral(" امتیاز = ") + money(match.captured(2)) +
                     QStringLiteral(" تخفیف");
    QStringList parts;
    for (const QString& part : {earnText, rewardLine}) {
        if (!part.isEmpty())
            parts << part;
    }
    // Uses the Persian semicolon, where the English branch has the Latin one.
    return parts.join(QStringLiteral("؛ "));
}

DishPickerLabels pickerLabels(const QString& wording, const std::optional<QString>& empty) {
    DishPickerLabels labels;
    labels.removedDish = offerWord(wording, QStringLiteral("Removed dish"));
    labels.searchHint = offerWord(wording, QStringLiteral("Name, category or tag"));
    // A given text is used as it stands, so the caller must have worded it already; a given but
    // empty string also counts and shows nothing.
    labels.empty = empty.value_or(offerWord(wording, QStringLiteral("No dishes on this menu.")));
    labels.noMatch = offerWord(wording, QStringLiteral("No dishes found."));
    labels.otherCategory = offerWord(wording, QStringLiteral("Other dishes"));
    // The wording is captured by value because the labels outlive this call. The dish name goes in
    // as the argument, so its own digits are not changed.
    labels.removeTooltip = [wording](const QString& name) {
        return offerWord(wording, QStringLiteral("Remove %1"), name);
    };
    // Worded once and copied into the function, which ignores its argument: the same label serves
    // whatever it is asked for.
    const QString search = offerWord(wording, QStringLiteral("Search dishes or categories"));
    labels.searchLabel = [search](const QString&) { return search; };
    // Prices stay left to right in Persian too, which keeps the currency sign and the digits from
    // changing places in right-to-left text.
    labels.priceDirection = Qt::LeftToRight;
    return labels;
}

} // namespace brenvik
