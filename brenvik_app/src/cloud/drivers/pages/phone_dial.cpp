/*
 * Reduces a phone number to what a "tel:" link can carry and passes the link to a replaceable
 * handler.
 */
#include "brenvik_app/src/cloud/drivers/pages/phone_dial.h"

#include <QDesktopServices>

namespace brenvik {

PhoneDialer& phoneDialer() {
    static PhoneDialer dialer = [](const QUrl& link) { QDesktopServices::openUrl(link); };
    return dialer;
}

// For example, "+1 (555) 010-22" becomes "+155501022", with the order of the characters kept.
QString dialableNumber(const QString& phone) {
    QString number;
    for (const QChar c : phone)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'))
            number.append(c);
    return number;
}

void dialPhone(const QString& phone) {
    const QString number = dialableNumber(phone);
    // An emptied dialer is skipped, because calling an empty std::function throws.
    if (number.isEmpty() || !phoneDialer())
        return;
    phoneDialer()(QUrl(QStringLiteral("tel:") + number));
}

} // namespace brenvik
