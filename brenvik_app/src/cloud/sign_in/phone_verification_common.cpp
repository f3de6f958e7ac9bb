/*
 * Turns a session, a phone field and the service's answers into the pieces that the phone
 * verification views use, and builds the flow behind their code screen. textCodeTo requests the
 * first code; phoneFlow then binds a client and number into callbacks, of which onConfirm runs
 * checkPhoneCode and onResend runs sendPhoneCodeAgain. Apart from the fixed word table nothing is
 * kept here between calls, so what a callback needs travels inside it.
 */
#include "brenvik_app/src/cloud/sign_in/phone_verification_common.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/sms_code_autofill.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/json/json_fields.h"

#include <QPointer>
#include <QVariant>

#include <utility>

namespace brenvik::phone_verification {
namespace {

const WordTable& phoneWords() {
    static const WordTable table{
        {QStringLiteral("loadFailed"),
         {u"Your phone details could not be loaded. Try again.",
          u"اطلاعات شماره تلفن دریافت نشد. دوباره تلاش کنید."}},
        {QStringLiteral("tryAgain"), {u"Try again", u"تلاش دوباره"}},
        {QStringLiteral("phoneVerified"), {u"Phone verified", u"شماره تأیید شده"}},
        {QStringLiteral("verifyTitle"), {u"Verify your phone", u"تأیید شماره تلفن"}},
        {QStringLiteral("unavailable"),
         {u"Text messages are unavailable. You can change your number when they are available again.",
          u"ارسال پیامک فعلاً در دسترس نیست. پس از برقراری سرویس می\u200cتوانید شماره را تغییر دهید."}},
        {QStringLiteral("changeHint"),
         {u"To change it, we text a code to the new number.",
          u"برای تغییر شماره، کد تأیید به شماره جدید پیامک می\u200cشود."}},
        {QStringLiteral("sendHint"),
         {u"We text you a code to confirm your number.",
          u"برای تأیید شماره، یک کد برایتان پیامک می\u200cکنیم."}},
        {QStringLiteral("sending"), {u"Sending\u2026", u"در حال ارسال\u2026"}},
        {QStringLiteral("changeNumber"), {u"Change number", u"تغییر شماره"}},
        {QStringLiteral("textMeCode"), {u"Text me a verification code", u"ارسال کد تأیید با پیامک"}},
        {QStringLiteral("notNow"), {u"Not now", u"فعلاً نه"}},
        {QStringLiteral("offerLine"),
         {u"You can confirm your phone by text now, or do it later in Account.",
          u"شماره\u200cتان را حالا با پیامک تأیید کنید، یا بعداً از بخش حساب کاربری این کار را انجام دهید."}},
        {QStringLiteral("sendCode"), {u"Send code", u"ارسال کد"}},
    };
    return table;
}

// The code goes to the service and nowhere else: it is not kept once the request is made.
QCoro::Task<void> checkPhoneCode(ControlApi* api, QString code, std::function<void()> confirmed) {
    auto request = api->verifyPhone(std::move(code));
    co_await std::move(request);
    // An exception from the request skips this, so confirmed runs just when the request completed
    // without one.
    if (confirmed)
        confirmed();
}

QCoro::Task<std::optional<int>> sendPhoneCodeAgain(ControlApi* api, QString number) {
    auto request = api->startPhoneVerification(std::move(number));
    co_await std::move(request);
    // The phone endpoints name no resend time: the screen counts its own 60 seconds again.
    co_return std::nullopt;
}

} // namespace

QString word(const QString& name, const QString& locale) {
    return wordIn(phoneWords(), name, locale);
}

QString verifiedTitle(const QString& number, const QString& locale) {
    // Any locale other than exactly "fa" gets the English title, "fa-IR" included.
    if (locale != u"fa")
        return QStringLiteral("Phone verified: ") + number;
    // The isolates keep the number left to right inside the Persian sentence; the protected span keeps its
    // digits Latin when the sentence's own digits become Persian.
    const QString isolated = QChar(0x2066) + number + QChar(0x2069);
    return persianDigits(QString::fromUtf16(u"شماره تأیید شده: ") + latinSpan(isolated));
}

QString phoneOf(const Json& answer) {
    return platform::stringOf(platform::fields::member(answer, "phone"));
}

// The two parts are filled independently: while me() gives nothing accountId stays empty, which
// the form takes as no account even when a workspace is there.
SessionFacts factsOf(const CloudSession& session) {
    SessionFacts facts;
    if (session.me())
        facts.accountId = session.me()->account.id;
    if (session.workspace())
        facts.country = session.workspace()->country;
    return facts;
}

std::function<QString()> numberReaderOf(QObject* field) {
    if (!field)
        return {};
    // The field may be rebuilt or gone by the time the number is read.
    return [field = QPointer<QObject>(field)]() -> QString {
        QVariant number;
        // The method is looked up by name at run time and its return type must match, so
        // fullNumber has to return a QVariant, as an untyped QML function does. A rename or
        // another return type still compiles, but the reader then gives the empty text.
        if (!field || !QMetaObject::invokeMethod(field.data(), "fullNumber", Q_RETURN_ARG(QVariant, number)))
            return {};
        return number.toString();
    };
}

QString numberToSend(const std::function<QString()>& reader, const harlune::ui::TextController& input) {
    // Just the typed text is trimmed here. With a reader that gives "" and " 12345 " in the input,
    // the result is "12345".
    const QString read = reader ? reader() : QString();
    return read.isEmpty() ? input.text().trimmed() : read;
}

QCoro::Task<void> textCodeTo(ControlApi* api, QString number) {
    // Listening starts before the request because the message could otherwise arrive unheard. An
    // exception here means that no code is requested.
    auto listening = SmsCodeAutofill::startListening();
    co_await std::move(listening);
    auto sending = api->startPhoneVerification(std::move(number));
    co_await std::move(sending);
}

// parts.api is used at once and then kept as a plain pointer in both callbacks, so it must not be
// null and must outlive the flow.
VerificationFlow phoneFlow(PhoneFlowParts parts) {
    VerificationFlow flow;
    flow.destination = parts.number;
    flow.byPhone = true;
    flow.resendSeconds = 60;
    flow.serverMessages = parts.api->app() == u"business";
    // The lambda is not mutable, so each call copies confirmed and a further attempt after a
    // failed one still has it to call.
    flow.onConfirm = [api = parts.api, confirmed = std::move(parts.confirmed)](QString code,
                                                                               std::optional<QString>) {
        return checkPhoneCode(api, std::move(code), confirmed);
    };
    flow.onResend = [api = parts.api, number = parts.number] { return sendPhoneCodeAgain(api, number); };
    return flow;
}

} // namespace brenvik::phone_verification
