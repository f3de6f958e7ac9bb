#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>

namespace harlune::ui {

// Where the providers' APIs are, and how long a check may take. Settings with the real addresses as
// defaults, so tests can point the checks at a server on this computer.
struct AccountCheckSettings {
    QUrl twilioApi = QUrl(QStringLiteral("https://api.twilio.com"));
    QUrl telnyxApi = QUrl(QStringLiteral("https://api.telnyx.com"));
    std::chrono::milliseconds timeout{15'000};
};
// The settings every line dialog uses.
AccountCheckSettings& accountCheckSettings();

// What an account check found: whether the account answered with its numbers, and the sentence to show.
struct AccountCheck {
    bool ok = false;
    QString message;
    QList<QString> numbers;
};

// Lists the Twilio account's numbers, signed in as `keySid` (when given) or `sid` with `token`. Never
// throws: every failure becomes the message.
QCoro::Task<AccountCheck> checkTwilio(QString sid, QString token, QString keySid,
                                      AccountCheckSettings settings);
QCoro::Task<AccountCheck> checkTelnyx(QString apiKey, AccountCheckSettings settings);

} // namespace harlune::ui
