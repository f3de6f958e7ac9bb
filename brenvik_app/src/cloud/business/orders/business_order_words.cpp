/*
 * Forwards each call to the free order-word function for it and returns that result unchanged, so
 * the wording rules live in one place and this object holds no state.
 */
#include "brenvik_app/src/cloud/business/orders/business_order_words.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"

namespace brenvik {

BusinessOrderWords::BusinessOrderWords(QObject* parent)
    : QObject(parent) {}

QString BusinessOrderWords::statusWord(const QString& wording, const QString& word) const {
    return orderStatusWord(wording, word);
}

QString BusinessOrderWords::shownStatus(const QString& wording, const QString& status) const {
    return shownStatusWord(wording, status);
}

QString BusinessOrderWords::lineWords(const QString& wording, const QString& line) const {
    return orderLineWords(wording, line);
}

QString BusinessOrderWords::paymentWords(const QString& wording, const QString& note) const {
    // The brenvik:: is needed: inside this member the plain name finds the member itself, which
    // would recurse without end.
    return brenvik::paymentWords(wording, note);
}

QString BusinessOrderWords::localDigits(const QString& wording, const QString& text) const {
    return brenvik::localDigits(wording, text);
}

} // namespace brenvik

#include "moc_business_order_words.cpp"
