/*
 * Turns photos of a receipt into an order draft by asking a vision model for one JSON object and
 * checking what comes back. readReceiptPhotos sends the prompt and pictures, then hands the reply
 * to parseReceiptAnswer, which finds the object through jsonObjectIn, turns printed amounts into
 * pence through receiptPence and fills the draft. The keys in the prompt's template are ones the
 * parser looks up, so the two have to change together. Amounts are summed here, not by the model,
 * and a doubt about the answer becomes a line in the draft's problems instead of an exception.
 */
#include "harlune_apps/deliveries/receipt_reader.h"

#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/orders/order_source.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace harlune {
namespace {

using platform::fields::member;

const QString kReceiptUnreadable =
    QStringLiteral("The receipt couldn’t be read. Try clearer photos, or type the order in.");

// The template key's value, or its alternative when the key is absent or null.
const Json& receiptAnswerValue(const Json& object, const char* key, const char* alternative) {
    const Json& value = member(object, key);
    return value.is_null() ? member(object, alternative) : value;
}

// Whole pence from decimal digits as printed ("12.345" gives 1235): exact, halves away from zero; none
// for text that is no decimal number or holds more than kReceiptMaxPence.
std::optional<qint64> receiptPenceOfDecimal(const QString& text) {
    // Expects digits with at most one dot, which receiptPence sees to. "12.345" splits into "12"
    // and "345": 1200, plus 34, plus 1 for the third digit 5, is 1235. ".5" gives 50, and "."
    // alone gives none.
    const qsizetype dot = text.indexOf(u'.');
    QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Leading zeros go first so that padding does not count against the length limit; 13 digits
    // times 100 still fit in a qint64.
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == u'0')
        ++lead;
    whole = whole.mid(lead);
    // kReceiptMaxPence has 15 digits, two of them pence.
    if (whole.size() > 13)
        return std::nullopt;
    qint64 pence = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    auto digitAt = [&fraction](qsizetype i) {
        return i < fraction.size() ? fraction[i].unicode() - u'0' : 0;
    };
    pence += digitAt(0) * 10 + digitAt(1);
    if (digitAt(2) >= 5)
        ++pence;
    if (pence > kReceiptMaxPence)
        return std::nullopt;
    return pence;
}

// Work allowed to the search for an object, in characters walked and decoded: linear in the answer, so
// that an answer made of many nested or broken objects cannot take quadratic time.
qsizetype receiptSearchBudget(qsizetype length) {
    return 16 * length + (qsizetype(1) << 20);
}

// closingBrace that stops after `limit` characters: -2 then.
qsizetype receiptClosingBraceWithin(const QString& text, qsizetype start, qsizetype limit) {
    // Depth starts at 0, so `start` has to be the "{" itself. In a string a backslash skips the
    // next character, so an escaped quote does not end it. Running out of text gives -1, running
    // out of `limit` gives -2.
    qsizetype depth = 0;
    bool inString = false;
    const qsizetype end = std::min(text.size(), start + limit);
    for (qsizetype i = start; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (depth == 1)
                return i;
            --depth;
        }
    }
    return end < text.size() ? -2 : -1;
}

std::optional<Json> receiptObjectOf(const QString& candidate) {
    std::optional<Json> decoded = platform::parseJson(candidate);
    if (decoded && decoded->is_object())
        return decoded;
    return std::nullopt;
}

// Absent and zero amounts are left out; with none left the text is empty, as the expected total
// then equals the sum of the lines. The discount arrives as a positive amount, so the minus is
// written here.
QString receiptReaderFeePart(std::optional<qint64> delivery, std::optional<qint64> service,
                             std::optional<qint64> discount, qint64 expected) {
    QStringList parts;
    if (delivery.value_or(0) != 0)
        parts.append(QStringLiteral("delivery ") + poundsText(*delivery));
    if (service.value_or(0) != 0)
        parts.append(QStringLiteral("fees ") + poundsText(*service));
    if (discount.value_or(0) != 0)
        parts.append(QStringLiteral("discount -") + poundsText(*discount));
    if (parts.isEmpty())
        return QString();
    return QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QStringLiteral(": ") +
           poundsText(expected) + u')';
}

} // namespace

// Several photos may overlap, so the model is told not to count a shared line twice; 0 and 1 both
// give the wording for a single photo.
QString receiptPrompt(int photos) {
    const QString phrase =
        photos < 2
            ? QStringLiteral("a photo of a food order receipt")
            : QString::number(photos) +
                  QStringLiteral(" photos of ONE food order receipt (the top, middle and bottom of the same "
                                 "receipt; a line that appears in two photos is the same line: count it "
                                 "once)");
    static const QString answerTemplate = QStringLiteral(
        "{\"platform\": \"who the order came from as printed, e.g. Just Eat, Deliveroo, Uber Eats, phone, or "
        "null\",\n"
        " \"ref\": \"the order number / reference as printed, or null\",\n"
        " \"name\": \"customer name, or null\",\n"
        " \"phone\": \"customer phone exactly as printed (with any access code), or null\",\n"
        " \"type\": \"Delivery or Collection\",\n"
        " \"address\": \"delivery address lines joined with commas (without the postcode), or null\",\n"
        " \"postcode\": \"postcode as printed, or null\",\n"
        " \"notes\": \"customer or delivery notes / allergy notes as printed, or null\",\n"
        " \"due\": \"the time the order is due / requested as printed, or null\",\n"
        " \"items\": [{\"name\": \"item name with its options as printed\", \"qty\": 1, \"price\": \"the "
        "price "
        "printed on that line, e.g. £12.50\"}],\n"
        " \"delivery_fee\": \"delivery fee as printed, or null\",\n"
        " \"service_fee\": \"service / bag / small order fees added together as printed, or null\",\n"
        " \"discount\": \"discounts / promotions as printed, or null\",\n"
        " \"total\": \"the order total as printed, e.g. £27.80\"}");
    return QStringLiteral("You are reading ") + phrase +
           QStringLiteral(
               " from a delivery platform (Deliveroo, Just Eat, Uber Eats, Foodhub…) or a phone order.\n"
               "Answer with ONE JSON object and nothing else: no explanation, no markdown. Copy text "
               "exactly as printed. Do not calculate, do not guess. Use null when something is not "
               "printed.\n") +
           answerTemplate;
}

// The parameters are taken by value because a coroutine can outlive its caller's temporaries:
// `menu` is still read after the wait for the model.
QCoro::Task<ReceiptDraft> readReceiptPhotos(QStringList images, AskFunction ask, ReceiptMenu menu,
                                            QString model) {
    QList<ChatMessage> messages;
    messages.append(ChatMessage(
        QStringLiteral("system"),
        QStringLiteral("You copy text out of pictures exactly. You answer with one JSON object only: no "
                       "explanations, no markdown.")));
    // Counted before the list is moved into the message, which may leave it empty.
    const int count = int(images.size());
    messages.append(ChatMessage(QStringLiteral("user"), receiptPrompt(count), std::move(images)));
    // The local server reads pictures under a model name of its own.
    std::optional<QString> name = model == QStringLiteral("server") ? QStringLiteral("server:read") : model;
    const QString answer = co_await ask(std::move(messages), true, std::move(name));
    co_return parseReceiptAnswer(answer, menu);
}

qsizetype closingBrace(const QString& text, qsizetype start) {
    if (start < 0 || start >= text.size())
        return -1;
    return receiptClosingBraceWithin(text, start, text.size() - start);
}

std::optional<Json> jsonObjectIn(const QString& given) {
    QString text = given;
    text.replace(u'“', u'"').replace(u'”', u'"');
    static const QRegularExpression fence(QStringLiteral("```(?:json|JSON)?\\s*([\\s\\S]*?)```"));
    const QRegularExpressionMatch fenced = fence.match(text);
    if (fenced.hasMatch() && fenced.capturedView(1).contains(u'{'))
        text = fenced.captured(1);

    static const QRegularExpression trailingComma(QStringLiteral(",(\\s*[}\\]])"));
    // A text of 1,000 characters gets 1,064,576 of work. A candidate costs three times its length,
    // so nested broken objects use the budget up and the search ends with none.
    qsizetype budget = receiptSearchBudget(text.size());
    qsizetype start = text.indexOf(u'{');
    while (start >= 0) {
        const qsizetype end = receiptClosingBraceWithin(text, start, budget);
        // An answer cut off inside its first object ends here, so that an inner item is not taken
        // for the whole order.
        if (end < 0)
            return std::nullopt;
        const qsizetype length = end - start + 1;
        // Walking it, then decoding it as it stands and without its trailing commas.
        budget -= 3 * length;
        if (budget < 0)
            return std::nullopt;
        QString candidate = text.mid(start, length);
        if (std::optional<Json> object = receiptObjectOf(candidate))
            return object;
        // Tried after the strict reading, since the pattern knows nothing of strings and would
        // also drop the comma from a text such as "a,]".
        candidate.replace(trailingComma, QStringLiteral("\\1"));
        if (std::optional<Json> object = receiptObjectOf(candidate))
            return object;
        // The search resumes one character on, so the next "{" may lie inside the failed
        // candidate. In "{see below} {"a": 1}" the first object is refused and the second
        // returned.
        start = text.indexOf(u'{', start + 1);
    }
    return std::nullopt;
}

// No value and 0 differ: none means that no price could be read, 0 that nothing is charged. JSON
// numbers are taken as pounds, so 12 gives 1200, while text goes through the rules for printed
// amounts.
std::optional<qint64> receiptPence(const Json& value) {
    if (value.is_null() || value.is_discarded() || value.is_object() || value.is_array() ||
        value.is_boolean())
        return std::nullopt;
    constexpr double kMaxPounds = double(kReceiptMaxPence) / 100;
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Compared as a double before the conversion, so a huge integer is refused before it can
        // overflow a qint64, alone or times 100.
        const double pounds = value.get<double>();
        if (std::fabs(pounds) > kMaxPounds)
            return std::nullopt;
        return value.get<qint64>() * 100;
    }
    if (value.is_number_float()) {
        const double pounds = value.get<double>();
        if (!std::isfinite(pounds) || std::fabs(pounds) > kMaxPounds)
            return std::nullopt;
        const qint64 pence = penceOf(pounds);
        if (pence > kReceiptMaxPence || pence < -kReceiptMaxPence)
            return std::nullopt;
        return pence;
    }

    QString text = platform::ecma::trim(platform::fields::textForm(value)).toLower();
    if (text.isEmpty() || text == QStringLiteral("null"))
        return std::nullopt;
    if (text == QStringLiteral("free") || text == QStringLiteral("n/a"))
        return 0;
    bool negative = false;
    // Brackets mark a negative amount, as in accounts: "(2.00)" gives -200. A minus inside them
    // changes nothing more, as the flag is set, not flipped.
    if (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    if (text.contains(u'-') || text.contains(u'−'))
        negative = true;
    auto sign = [negative](std::optional<qint64> pence) -> std::optional<qint64> {
        if (pence && negative)
            return -*pence;
        return pence;
    };

    // A whole number followed by "p" is pence: "50p" gives 50. "0.50p" does not match because of
    // its dot, and the rules for pounds below give the same 50.
    static const QRegularExpression inPence(QStringLiteral("^[^\\d]*(\\d+)\\s*p$"));
    if (const QRegularExpressionMatch match = inPence.match(text); match.hasMatch()) {
        QString digits = match.captured(1);
        digits.remove(QRegularExpression(QStringLiteral("^0+")));
        if (digits.size() > 15)
            return std::nullopt;
        const qint64 pence = digits.isEmpty() ? 0 : digits.toLongLong();
        if (pence > kReceiptMaxPence)
            return std::nullopt;
        return sign(pence);
    }

    QString kept;
    for (const QChar c : text)
        if (platform::ecma::isDigit(c) || c == u'.' || c == u',')
            kept.append(c);
    if (kept.isEmpty())
        return std::nullopt;
    const bool hasComma = kept.contains(u',');
    const bool hasDot = kept.contains(u'.');
    if (hasComma && hasDot) {
        // With both marks present the later one is the decimal mark: "1,234.56" and "1.234,56"
        // both become 1234.56.
        if (kept.lastIndexOf(u',') < kept.lastIndexOf(u'.')) {
            kept.remove(u',');
        } else {
            kept.remove(u'.');
            kept.replace(u',', u'.');
        }
    } else if (hasComma) {
        // A comma alone is a decimal mark before one or two final digits, so "12,50" gives 1250
        // pence; otherwise it groups thousands, so "1,234" gives 123400.
        static const QRegularExpression decimalComma(QStringLiteral(",\\d{1,2}$"));
        if (decimalComma.match(kept).hasMatch())
            kept.replace(u',', u'.');
        else
            kept.remove(u',');
    }
    // Two dots left over, as from "1.234.567" or "1,234,50", leave no certain amount.
    if (kept.count(u'.') >= 2)
        return std::nullopt;
    // The sign goes on after rounding, so halves go away from zero: "-0.125" gives -13.
    return sign(receiptPenceOfDecimal(kept));
}

// Reads the lines first, then the fees and the total, since the total is compared with the sum of
// the lines. Doubts gather in `problems` and go to draft.check once the fields are filled; a
// missing field does not stop the reading.
ReceiptDraft parseReceiptAnswer(const QString& answer, const ReceiptMenu& menu) {
    const std::optional<Json> found = jsonObjectIn(answer);
    if (!found) {
        ReceiptDraft unread;
        unread.problems.append(kReceiptUnreadable);
        return unread;
    }
    const Json& obj = *found;
    ReceiptDraft draft;
    QStringList problems;
    bool allPriced = true;
    qint64 sum = 0;

    const Json& items = member(obj, "items");
    if (items.is_array()) {
        // The white space after the "x" is required, so "2 x Chips" matches but "2XL Pizza" keeps
        // its name.
        static const QRegularExpression counted(QStringLiteral("^(\\d+)\\s*[x×]\\s+(.+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        for (const Json& element : items) {
            if (!element.is_object())
                continue;
            std::optional<QString> name = receiptText(receiptAnswerValue(element, "name", "item"));
            if (!name)
                continue;
            int qty = receiptQty(receiptAnswerValue(element, "qty", "quantity"));
            // A count in the name is used where the quantity reads as 1; another quantity stands,
            // and the prefix is cut either way. "2 x Chips" with quantity 1 becomes 2 of "Chips".
            if (const QRegularExpressionMatch match = counted.match(*name); match.hasMatch()) {
                name = platform::ecma::trim(match.captured(2));
                if (qty == 1)
                    qty = receiptQty(Json(platform::toStdString(match.captured(1))));
            }
            ReceiptLine line;
            line.qty = qty;
            // The price printed on a line is for all of its units.
            const std::optional<qint64> pence =
                receiptPence(receiptAnswerValue(element, "price", "line_price"));
            if (!pence) {
                problems.append(QStringLiteral("Couldn’t read the price of “") + *name +
                                QStringLiteral("”."));
                // One unread price leaves the sum incomplete, so the total is not compared with it
                // below.
                allPriced = false;
            } else {
                // 1000 pence over 3 units is reported: no whole unit price times 3 gives 1000
                // back.
                const qint64 unit = receiptDivide(*pence, qty);
                if (unit * qty != *pence)
                    problems.append(u'“' + *name + QStringLiteral("”: ") + poundsText(*pence) +
                                    QStringLiteral(" doesn’t split evenly over ") + QString::number(qty) +
                                    QStringLiteral("; check the price."));
                // The printed price is added, not the unit price times the quantity, so odd
                // pennies are not lost from the sum.
                sum = receiptSum(sum, *pence);
                line.pricePence = unit;
            }
            line.name = name->size() > 120 ? name->left(120) : *name;
            draft.items.push_back(std::move(line));
        }
    }

    const std::optional<qint64> delivery = receiptPence(member(obj, "delivery_fee"));
    const std::optional<qint64> service = receiptPence(member(obj, "service_fee"));
    std::optional<qint64> discount = receiptPence(member(obj, "discount"));
    // A discount may be printed with or without a minus: "-£2.00" and "£2.00" both become 200,
    // which is subtracted below.
    if (discount)
        discount = std::abs(*discount);
    const std::optional<qint64> total = receiptPence(member(obj, "total"));

    if (total && allPriced && !draft.items.empty()) {
        // Lines of 1600 with delivery 250, fees 50 and a discount of 200 make 1700 expected. A
        // total from 1699 to 1701 passes, and 1702 is reported.
        const qint64 expected = receiptSum(
            receiptSum(receiptSum(sum, delivery.value_or(0)), service.value_or(0)), -discount.value_or(0));
        if (std::abs(receiptSum(expected, -*total)) > 1)
            problems.append(QStringLiteral("The lines add up to ") + poundsText(sum) +
                            receiptReaderFeePart(delivery, service, discount, expected) +
                            QStringLiteral(" but the total says ") + poundsText(*total) + u'.');
    }

    const ReceiptPhone phone = receiptPhone(receiptText(member(obj, "phone")));
    std::optional<QString> notes = receiptText(member(obj, "notes"));
    if (phone.code) {
        // The driver needs the code at the door.
        const QString code = QStringLiteral("Phone code: ") + *phone.code;
        notes = notes ? *notes + u'\n' + code : code;
    }

    const std::optional<QString> dueText = receiptText(member(obj, "due"));
    const std::optional<QString> due =
        dueText ? receiptTime(Json(platform::toStdString(*dueText))) : std::nullopt;
    // Such words name no clock time, so `due` may stay empty without a problem being noted.
    static const QRegularExpression soon(QStringLiteral("asap|now|soon"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (dueText && !due && !soon.match(*dueText).hasMatch())
        problems.append(QStringLiteral("The due time “") + *dueText + QStringLiteral("” couldn’t be read."));

    const std::optional<QString> address = receiptText(member(obj, "address"));
    const std::optional<QString> postcode = receiptText(member(obj, "postcode"));
    const QString type = receiptText(member(obj, "type")).value_or(QString()).toLower();
    static const QRegularExpression collection(QStringLiteral("collect|pick ?up|take ?away"));
    // A collection word wins even when an address was printed. With no usable type, an address or
    // postcode makes it a delivery, and neither makes it a collection.
    if (collection.match(type).hasMatch())
        draft.type = QStringLiteral("Collection");
    else if (type.contains(QStringLiteral("deliver")) || address || postcode)
        draft.type = QStringLiteral("Delivery");
    else
        draft.type = QStringLiteral("Collection");

    draft.platform = platform::toQString(
        platformName(platform::toStdString(receiptText(member(obj, "platform")).value_or(QString()))));
    static const QRegularExpression hash(QStringLiteral("^#\\s*"));
    draft.ref = receiptText(receiptAnswerValue(obj, "ref", "order_number")).value_or(QString()).remove(hash);
    draft.name = receiptText(receiptAnswerValue(obj, "name", "customer")).value_or(QString());
    draft.phone = phone.number.value_or(QString());
    draft.address = address.value_or(QString());
    draft.postcode = postcode.value_or(QString());
    draft.notes = notes.value_or(QString());
    draft.due = due;
    draft.deliveryFeePence = delivery;
    draft.serviceFeePence = service;
    draft.discountPence = discount;
    draft.totalPence = total;
    draft.check(problems);

    // The sum of the printed line prices, with its one penny, stands in for the check's sum of unit prices.
    if (total && allPriced) {
        // Messages are matched by their opening words, which must stay the same as in the text
        // built above. One that `problems` also holds is kept, so a mismatch found here remains.
        draft.problems.removeIf([&problems](const QString& problem) {
            return problem.startsWith(QStringLiteral("The lines add up")) && !problems.contains(problem);
        });
    }
    matchMenu(draft, menu);
    return draft;
}

} // namespace harlune
