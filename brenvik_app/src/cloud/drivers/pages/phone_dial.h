#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace brenvik {

// Opens a "tel:" link; replaceable (tests record instead). The default hands it to the desktop's handler;
// its result is ignored.
using PhoneDialer = std::function<void(const QUrl& link)>;
PhoneDialer& phoneDialer();

// The number with every character other than digits and "+" removed.
QString dialableNumber(const QString& phone);
// "tel:" + the dialable number, through the dialer; nothing for a number without digits.
void dialPhone(const QString& phone);

} // namespace brenvik
