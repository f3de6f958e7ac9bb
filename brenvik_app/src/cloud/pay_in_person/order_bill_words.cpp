/*
 * Looks up the order bill texts by name, picks the language for the wording and fills in values
 * and amounts.
 */
#include "brenvik_app/src/cloud/pay_in_person/order_bill_words.h"

#include "brenvik_app/l10n/message_catalogue.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pay_in_person/bill_confirms.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(orderBillWordsLog, "brenvik.pay_in_person")

} // namespace

QString orderBillWord(const QString& name, const QString& wording) {
    const FixedText* text = MessageCatalogue::instance().word(name);
    if (!text) {
        // A missing text shows its name on screen rather than an empty line.
        qCWarning(orderBillWordsLog) << "unknown text" << name;
        return name;
    }
    // A text without a Persian version falls back to its English one.
    return inWording(wording, text->persian.isEmpty() ? text->english : text->persian, text->english);
}

QString orderBillText(const QString& name, const QString& wording, const QVariantMap& values) {
    QString text = orderBillWord(name, wording);
    // Each key replaces every occurrence of its placeholder, so "{left} due" with left "£5.00"
    // becomes "£5.00 due". A placeholder without a value stays in the text.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace(u'{' + it.key() + u'}', it.value().toString());
    return text;
}

QString orderBillAmount(qint64 pence, const QString& currency, const QString& wording) {
    return isolateLtrIn(wording, money(pence, currency));
}

} // namespace brenvik
