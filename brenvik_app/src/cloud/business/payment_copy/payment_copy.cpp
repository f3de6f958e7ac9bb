/*
 * Rewords English payment and fee copy into Persian, and returns it untouched for a wording that
 * is not Persian. Fixed phrases go first, through one pattern and one lookup built from the same
 * table; then come the percentages with a number of months, the amounts in pence, and last the
 * wording shared with orders. Each step works on the text the step before it returned, so their
 * order is part of the result. Patterns and lookup are built once, on first use, and then shared
 * by all calls.
 */
#include "brenvik_app/src/cloud/business/payment_copy/payment_copy.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace brenvik {
namespace {
// Named apart: the files of this library share translation units.
namespace payment_copy_parts {

// One fixed piece of copy in both languages. The English must equal the source text letter for
// letter, spaces and punctuation included, or the phrase is not found.
struct FeePhrase {
    const char16_t* english;
    const char16_t* persian;
};

// In this order: where two phrases match at the same place, the earlier one wins.
constexpr FeePhrase feePhrases[] = {
    {u"Only genuinely new accounts created through your signed QR, link or website and accepting your "
     u"restaurant as their starred default qualify for 1% collection commission while starred.",
     u"فقط حساب\u200Cهای واقعاً جدید که با کد کیوآر، لینک یا سایت اختصاصی شما ایجاد شوند و رستوران شما را "
     u"به\u200Cعنوان رستوران پیش\u200Cفرض نشان\u200Cدار کنند، تا زمان حفظ این نشان مشمول کارمزد ۱٪ تحویل "
     u"حضوری هستند."},
    {u"Moving or removing the star ends this permanently unless undone within 24 hours and before the next "
     u"order.",
     u"تغییر یا حذف نشان، این مزیت را برای همیشه پایان می\u200Cدهد؛ مگر اینکه ظرف ۲۴ ساعت و پیش از سفارش "
     u"بعدی برگردانده شود."},
    {u"Customers who first open your signed QR or link are yours: their collection orders at your restaurant "
     u"pay",
     u"مشتریانی که نخستین بار کد کیوآر یا لینک اختصاصی شما را باز می\u200Cکنند، مشتری شما هستند؛ کارمزد "
     u"تحویل حضوری آن\u200Cها در رستوران شما"},
    {u"Orders in your restaurant (your tables, counter and kiosk) pay",
     u"کارمزد سفارش\u200Cهای داخل رستوران (میزها، صندوق و کیوسک)"},
    {u"commission, including when they return through Food directly.",
     u"است، حتی وقتی مستقیماً از برنامه Food برمی\u200Cگردند."},
    {u"commission; Payment fee (Stripe + Brenvik services) from",
     u"کارمزد؛ هزینه پرداخت (Stripe و خدمات برنویک) از"},
    {u"Your customers at your tables: card fee only", u"مشتریان خودتان سر میز: فقط هزینه پرداخت کارت"},
    {u"Payment fee (Stripe + Brenvik services) from", u"هزینه پرداخت (Stripe و خدمات برنویک) از"},
    {u"In-restaurant or own-customer collection:", u"سفارش داخل رستوران یا تحویل حضوری مشتریان خودتان:"},
    {u"New customer collection while starred:",
     u"تحویل حضوری مشتری جدید تا زمانی که رستوران نشان\u200Cدار است:"},
    {u"Your customers ordering from home:", u"مشتریان خودتان که از خانه سفارش می\u200Cدهند:"},
    {u"Delivery uses the normal 10% fee;", u"کارمزد ارسال همان ۱۰٪ معمول است؛"},
    {u"AI and delivery are separate.", u"هزینه دستیار هوشمند و ارسال جداست."},
    {u"card processing separately", u"هزینه پردازش کارت جداست"},
    {u"commission, as you choose.", u"است، به انتخاب شما."},
    {u"Delivery uses the normal", u"برای ارسال، کارمزد معمول"},
    {u"Customers Brenvik found:", u"مشتریانی که برنویک جذب کرده:"},
    {u"no fee while a demo", u"بدون کارمزد در دوره نمایشی"},
    {u"is separate.", u"جداست."},
    {u"commission", u"کارمزد"},
    {u"from month", u"از ماه"},
    {u"per order", u"برای هر سفارش"},
    {u"then", u"سپس"},
    {u"now", u"اکنون"},
};

// Names the same characters as the class [\p{L}\p{N}_] in wholeWordsOf; the two have to change
// together.
bool isPhraseWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// A phrase must stand as whole words: a letter or digit at either end of it may not run on into the text
// around it, or "now" would be reworded inside "known".
QString wholeWordsOf(const QString& english) {
    // Phrases hold characters such as "(", "+" and ".", which would act as pattern signs if they
    // were not escaped.
    QString alternative = QRegularExpression::escape(english);
    // An end is guarded only if it is a word character: "commission" gets both guards, "is
    // separate." only the front one. The guards look at the neighbours without taking them into
    // the match, so the matched text stays exactly the phrase.
    if (!english.isEmpty() && isPhraseWordChar(english.front()))
        alternative.prepend(QStringLiteral("(?<![\\p{L}\\p{N}_])"));
    if (!english.isEmpty() && isPhraseWordChar(english.back()))
        alternative.append(QStringLiteral("(?![\\p{L}\\p{N}_])"));
    return alternative;
}

// The phrases as one alternation: PCRE tries the alternatives in order at each place.
const QRegularExpression& phrasePattern() {
    // Table order decides between phrases with the same beginning. "commission, as you choose."
    // stands before "commission"; the other way round, the short one would win and leave ", as you
    // choose." in English. A new longer phrase therefore goes above its shorter form.
    static const QRegularExpression pattern([] {
        QStringList alternatives;
        for (const FeePhrase& phrase : feePhrases)
            alternatives << wholeWordsOf(QString::fromUtf16(phrase.english));
        return alternatives.join(u'|');
    }());
    return pattern;
}

// Keyed by the exact English phrase, which is what a match captures.
const QHash<QString, QString>& phraseReplacements() {
    static const QHash<QString, QString> replacements([] {
        QHash<QString, QString> all;
        for (const FeePhrase& phrase : feePhrases)
            all.insert(QString::fromUtf16(phrase.english), QString::fromUtf16(phrase.persian));
        return all;
    }());
    return replacements;
}

const QRegularExpression& firstMonthsPattern() {
    // "1% for your first 3 months" gives "1%" and "3"; the optional "s" also takes "1 month".
    static const QRegularExpression pattern(QStringLiteral("([\\d.]+%) for your first (\\d+) months?"));
    return pattern;
}

const QRegularExpression& nextMonthsPattern() {
    // "2.5% for the next 6" gives "2.5%" and "6".
    static const QRegularExpression pattern(QStringLiteral("([\\d.]+%) for the next (\\d+)"));
    return pattern;
}

const QRegularExpression& pencePattern() {
    // The word boundary keeps the "p" from being the start of a word: "20p" matches, "20pm" does
    // not.
    static const QRegularExpression pattern(QStringLiteral("(\\d+)p\\b"));
    return pattern;
}

// Digits change only for "faDigits", and only in the replacement passed in. Numbers outside a
// match stay as they are, so the later patterns, whose \d takes only 0 to 9, can still find them.
QString withDigits(const QString& wording, const QString& persian) {
    return wording == u"faDigits" ? persianDigits(persian) : persian;
}

// Every match of `pattern` replaced by what `reword` makes of it.
template <typename Reword>
QString replaceEach(const QString& text, const QRegularExpression& pattern, Reword reword) {
    QString result;
    // The end of the last match, where the next stretch of plain text begins. For "now 20p" and
    // the pence pattern, "now " is copied, "20p" is reworded and the rest is empty. With no match
    // the whole text is copied. Replacements go to `result` and are not searched again in the same
    // pass.
    qsizetype last = 0;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).sliced(last, match.capturedStart() - last);
        result += reword(match);
        last = match.capturedEnd();
    }
    result += QStringView(text).sliced(last);
    return result;
}

} // namespace payment_copy_parts
} // namespace

using namespace payment_copy_parts;

QString PaymentCopy::persian(const QString& wording, const QString& text) {
    if (!persianWording(wording))
        return text;
    // The phrases run on the untouched English, since they must match it exactly and some of them
    // hold numbers and percentages of their own.
    QString copy = replaceEach(text, phrasePattern(), [&wording](const QRegularExpressionMatch& match) {
        // value() would give an empty text for an unknown key and so drop the phrase. That cannot
        // happen while pattern and lookup are both built from feePhrases.
        return withDigits(wording, phraseReplacements().value(match.captured()));
    });
    // "1% for your first 3 months" becomes "1% برای 3 ماه نخست"; withDigits then changes its
    // digits if the wording asks for that.
    copy = replaceEach(copy, firstMonthsPattern(), [&wording](const QRegularExpressionMatch& match) {
        return withDigits(wording, match.captured(1) + QStringLiteral(" برای ") + match.captured(2) +
                                       QStringLiteral(" ماه نخست"));
    });
    copy = replaceEach(copy, nextMonthsPattern(), [&wording](const QRegularExpressionMatch& match) {
        return withDigits(wording, match.captured(1) + QStringLiteral(" برای ") + match.captured(2) +
                                       QStringLiteral(" ماه بعد"));
    });
    // "20p" becomes "20 پنس".
    copy = replaceEach(copy, pencePattern(), [&wording](const QRegularExpressionMatch& match) {
        return withDigits(wording, match.captured(1) + QStringLiteral(" پنس"));
    });
    return orderLineWords(wording, copy);
}

} // namespace brenvik
