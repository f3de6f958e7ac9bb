/*
 * Turns the typed texts of an order into pence and counts, adds the amounts up, and decides
 * whether a draft may be saved. Amounts come out as whole pence, so a total can be compared with a
 * sum exactly; parsePence reads them and penceText writes them back. The sums build on each other,
 * from the lines to the fees to the mismatch warning. Problems and choices are given by name, and
 * receiptWord supplies their sentences. The only things kept between calls are constant lists and
 * patterns built on first use.
 */
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_form_rules.h"

#include "brenvik_app/src/cloud/deliveries/receipts/receipt_words.h"
#include "brenvik_app/src/place/latin_digits.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <cmath>

namespace brenvik::receipt_form {

namespace {

// The order here is the order the choices are shown in, and these exact spellings are what a
// draft's platform is compared with.
const QStringList& knownPlatforms() {
    static const QStringList platforms{QStringLiteral("Shop"),      QStringLiteral("Website"),
                                       QStringLiteral("Phone"),     QStringLiteral("Brenvik"),
                                       QStringLiteral("Deliveroo"), QStringLiteral("Just Eat"),
                                       QStringLiteral("Uber Eats"), QStringLiteral("Other")};
    return platforms;
}

QVariantMap choice(const QString& value, const QString& label) {
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

std::optional<qint64> parsePence(const QString& text) {
    QString cleaned;
    // Digits become ASCII first, since \d in the pattern below matches only 0 to 9. A comma is a
    // grouping mark here: "£1,234.50" becomes 1234.50 and so 123450 pence.
    for (const QChar c : latinDigits(text)) {
        if (c == u'٫')
            cleaned.append(u'.');
        else if (c != u'٬' && c != u'£' && c != u',' && !c.isSpace())
            cleaned.append(c);
    }
    if (cleaned.isEmpty())
        return std::nullopt;
    // A plain decimal number only: toDouble alone would also take "inf", "nan" and hexadecimal forms.
    static const QRegularExpression number(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?([eE][+-]?\d+)?$)"));
    const QRegularExpressionMatch parts = number.match(cleaned);
    // ".5" and "5." are numbers, but "." or a lone sign fits the pattern too, so a digit on at
    // least one side is required.
    if (!parts.hasMatch() || (parts.captured(2).isEmpty() && parts.captured(3).isEmpty()))
        return std::nullopt;
    if (parts.captured(4).isEmpty()) {
        // Without an exponent the pence are counted from the digits themselves, so 1.005 is half a penny
        // and goes up, as binary fractions would not.
        const QString whole = parts.captured(2);
        // The added zeros guarantee three digits to read: "12.5" gives "5000", so 50 pence and a
        // third digit of 0.
        const QString fraction = parts.captured(3) + QStringLiteral("000");
        if (whole.size() > 15)
            return std::nullopt;
        qint64 pence = whole.toLongLong() * 100 + fraction.left(2).toLongLong();
        // The third digit alone decides the rounding, and the sign is applied afterwards, so
        // -1.005 gives -101 and not -100.
        if (fraction.at(2) >= u'5')
            ++pence;
        return parts.captured(1) == u"-" ? -pence : pence;
    }
    // Reached only with an exponent: "1.25e1" is 12.5 pounds, so 1250 pence.
    bool ok = false;
    const double pounds = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(pounds))
        return std::nullopt;
    const double pence = std::round(pounds * 100.0);
    // Far beyond any receipt; it would not fit the whole-pence type.
    if (std::fabs(pence) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(pence);
}

QString penceText(std::optional<qint64> pence) {
    if (!pence)
        return {};
    // The sign is split off because -5 / 100 is 0 and would lose its minus; this way -5 reads
    // "-0.05".
    const qint64 magnitude = *pence < 0 ? -*pence : *pence;
    return QStringLiteral("%1%2.%3")
        .arg(*pence < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Zero and negative numbers pass as typed; an empty text, "2x", "1.5" or a number too long for
// qint64 gives 1.
qint64 quantityOf(const QString& text) {
    static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d+$)"));
    const QString trimmed = latinDigits(text.trimmed());
    if (!whole.match(trimmed).hasMatch())
        return 1;
    bool ok = false;
    const qint64 qty = trimmed.toLongLong(&ok);
    return ok ? qty : 1;
}

qint64 linesPence(const ReceiptDraft& draft) {
    qint64 sum = 0;
    for (const ReceiptItem& item : draft.items)
        sum += item.qty * item.pricePence;
    return sum;
}

// Lines of 1200 with fees of 250 and 99 and a discount of 200 give 1349.
qint64 withFeesPence(const ReceiptDraft& draft) {
    return linesPence(draft) + draft.deliveryFeePence.value_or(0) + draft.serviceFeePence.value_or(0) -
           draft.discountPence.value_or(0);
}

// totalPence is tested first, which is what makes the dereference at the end valid.
bool totalMismatch(const ReceiptDraft& draft) {
    return draft.totalPence && !draft.items.empty() && withFeesPence(draft) != *draft.totalPence;
}

// An address or a postcode alone is enough for a delivery. The due time is optional, but once
// given it needs the colon: "9:05" fits, "1830" gives "badDue".
std::optional<QString> saveProblem(const ReceiptDraft& draft) {
    static const QRegularExpression time(QStringLiteral(R"(^\d{1,2}:\d{2}$)"));
    if (draft.items.empty())
        return QStringLiteral("noItems");
    if (draft.type == u"Delivery" && draft.address.isEmpty() && draft.postcode.isEmpty())
        return QStringLiteral("noAddress");
    if (draft.due && !time.match(*draft.due).hasMatch())
        return QStringLiteral("badDue");
    return std::nullopt;
}

// The type is not set here, so it rests on ReceiptDraft's own default.
ReceiptDraft emptyReceiptDraft() {
    ReceiptDraft draft;
    draft.items.push_back(ReceiptItem{QString(), 1, 0, Json()});
    return draft;
}

// Only the label changes with the wording; the value stays the platform's own spelling, so what is
// chosen does not depend on the language. The comparison with the known platforms minds case, so a
// draft's "shop" is added as a further choice beside "Shop".
QVariantList platformChoices(const QString& draftPlatform, const QString& chosen, const QString& wording) {
    const auto labelled = [&wording](const QString& platform) {
        const bool product = persianWording(wording) && platform.toLower() == u"brenvik";
        return choice(platform, product ? wordmarkFor(wording, false).head : platform);
    };
    QVariantList choices;
    for (const QString& platform : knownPlatforms())
        choices.append(labelled(platform));
    if (!draftPlatform.isEmpty() && !knownPlatforms().contains(draftPlatform))
        choices.append(labelled(draftPlatform));
    if (chosen.isEmpty())
        choices.append(choice(QString(), receiptWord(QStringLiteral("choose"), wording)));
    return choices;
}

} // namespace brenvik::receipt_form
