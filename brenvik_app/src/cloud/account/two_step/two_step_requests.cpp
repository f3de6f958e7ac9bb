/*
 * Sends the cloud calls behind two-step verification and brings a typed phone number into the form
 * they take. Each call builds its JSON body where it has one, awaits ControlApi::_request and,
 * where the answer is the changed settings, parses it with StepUpSettings::fromJson, so the caller
 * gets the new state without a second request. No exception is caught here, so a failure reaches
 * whoever awaits the call.
 */
#include "brenvik_app/src/cloud/account/two_step/two_step_requests.h"

#include <QRegularExpression>

#include <utility>

namespace brenvik {

Json StepUpUpdate::body() const {
    // An optional that holds false is still sent as false; only an unset one leaves its key out.
    // An areas list that is set but empty goes out as [], and an update with no field set gives
    // {}.
    Json body = Json::object();
    if (enabled)
        body["enabled"] = *enabled;
    if (totp)
        body["totp"] = *totp;
    if (sms)
        body["sms"] = *sms;
    if (areas) {
        Json list = Json::array();
        for (const QString& area : *areas)
            list.push_back(area.toStdString());
        body["areas"] = std::move(list);
    }
    return body;
}

QCoro::Task<StepUpSettings> updateStepUp(ControlApi& api, StepUpUpdate update) {
    RequestOptions options;
    options.body = update.body();
    auto request =
        api._request(QByteArrayLiteral("PUT"), QStringLiteral("/api/me/stepup"), std::move(options));
    const Json answer = co_await std::move(request);
    co_return StepUpSettings::fromJson(answer);
}

QCoro::Task<void> startSmsStepUp(ControlApi& api, QString phone) {
    RequestOptions options;
    options.body = Json{{"phone", phone.toStdString()}};
    auto request = api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/stepup/sms/start"),
                                std::move(options));
    co_await std::move(request);
}

QCoro::Task<StepUpSettings> verifySmsStepUp(ControlApi& api, QString code) {
    RequestOptions options;
    options.body = Json{{"code", code.trimmed().toStdString()}};
    auto request = api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/stepup/sms/verify"),
                                std::move(options));
    const Json answer = co_await std::move(request);
    co_return StepUpSettings::fromJson(answer);
}

QCoro::Task<void> startEmailStepUp(ControlApi& api) {
    auto request = api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/stepup/email/start"));
    co_await std::move(request);
}

QCoro::Task<StepUpSettings> verifyEmailStepUp(ControlApi& api, QString code) {
    RequestOptions options;
    options.body = Json{{"code", code.trimmed().toStdString()}};
    auto request = api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/stepup/email/verify"),
                                std::move(options));
    const Json answer = co_await std::move(request);
    co_return StepUpSettings::fromJson(answer);
}

QCoro::Task<void> totpEnable(ControlApi& api, QString code) {
    RequestOptions options;
    options.body = Json{{"code", code.trimmed().toStdString()}};
    auto request =
        api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/totp/enable"), std::move(options));
    co_await std::move(request);
}

QString toInternationalPhone(const QString& typed, const QString& country) {
    const QString calling = country == u"IR" ? QStringLiteral("98") : QStringLiteral("44");
    QString number;
    number.reserve(typed.size());
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            number.append(QChar(u'0' + (u - 0x06F0)));
        else if (u >= 0x0660 && u <= 0x0669)
            number.append(QChar(u'0' + (u - 0x0660)));
        else
            number.append(c);
    }
    // With Unicode properties on, \s also takes spaces such as the no-break space that can come
    // along with a pasted number.
    static const QRegularExpression separators(QStringLiteral("[\\s().-]"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    number.remove(separators);
    // This has to precede the single-zero case: 0044 7700 900123 becomes +447700900123 here, while
    // that case would turn its start into +44044.
    if (number.startsWith(QStringLiteral("00")))
        number = u'+' + number.mid(2);
    // Drops a zero typed after the calling code: +44 07700 900123 is +4407700900123 by now, and
    // skipping the plus, 44 and the 0 (four characters) leaves +447700900123.
    if (number.startsWith(u'+' + calling + u'0'))
        return u'+' + calling + number.mid(calling.size() + 2);
    if (number.startsWith(u'0'))
        return u'+' + calling + number.mid(1);
    if (number.startsWith(calling))
        return u'+' + number;
    // A foreign number with its plus passes unchanged, and so does 7700900123, which the wizard's
    // own check then turns down for the missing plus.
    return number;
}

} // namespace brenvik
