#include "brenvik_app/src/order_contact/order_contact_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pay_in_person/bill_confirms.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"

#include <QLocale>

#include <cmath>

namespace brenvik {

namespace {

// The Persian texts are long lines that clang-format cannot settle on.
// clang-format off
const WordTable& orderContactWords() {
    static const WordTable table{
        {QStringLiteral("invalidCode"),
         {u"That code is incorrect or expired. Ask for a new code.",
          u"این کد نادرست است یا منقضی شده است. کد تازه‌ای "
          u"بخواهید."}},
        {QStringLiteral("wait"),
         {u"Please wait before trying again.", u"لطفاً پیش از تلاش دوباره کمی صبر کنید."}},
        {QStringLiteral("unavailable"),
         {u"Verification is unavailable. Please try again later.",
          u"تأیید اکنون در دسترس نیست. لطفاً بعداً دوباره امتحان کنید."}},
        {QStringLiteral("closed"),
         {u"Contact is closed for this order.", u"تماس برای این سفارش بسته شده است."}},
        {QStringLiteral("loadFailed"),
         {u"Messages couldn’t be loaded. Please refresh to try again.",
          u"پیام‌ها بارگیری نشدند. برای تلاش دوباره تازه‌سازی "
          u"کنید."}},
        {QStringLiteral("actionFailed"),
         {u"That didn’t go through. Please try again.", u"انجام نشد. لطفاً دوباره امتحان کنید."}},
        {QStringLiteral("payment_pending"),
         {u"The changes are approved. Pay the difference to complete them; your original order still stands "
          u"until then.",
          u"تغییرها تأیید شد. برای کامل شدن آن‌ها تفاوت را بپردازید؛ تا آن زمان سفارش اصلی شما "
          u"برقرار "
          u"است."}},
        {QStringLiteral("applied"), {u"Your order has been amended.", u"سفارش شما اصلاح شد."}},
        {QStringLiteral("notApplied"),
         {u"The changes were not applied. Your original order still stands.",
          u"تغییرها اعمال نشد. سفارش اصلی شما برقرار است."}},
        {QStringLiteral("requested"),
         {u"Waiting for the restaurant to accept or decline your changes. Your original order still stands.",
          u"در انتظار پذیرش یا رد تغییرها از سوی رستوران. سفارش اصلی شما برقرار است."}},
        {QStringLiteral("reconciling"),
         {u"Your changes are being reconciled. Do not send another request.",
          u"تغییرهای شما در حال بررسی است. درخواست دیگری نفرستید."}},
        {QStringLiteral("emailTitle"),
         {u"Get order messages by email", u"دریافت پیام‌های سفارش با ایمیل"}},
        {QStringLiteral("textTitle"),
         {u"Get order messages by text", u"دریافت پیام‌های سفارش با پیامک"}},
        {QStringLiteral("emailExplain"),
         {u"Verify the email you gave with this order. Replies stay on this page.",
          u"ایمیلی را که با این سفارش دادید تأیید کنید. پاسخ‌ها در همین "
          u"صفحه "
          u"می‌مانند."}},
        {QStringLiteral("textExplain"),
         {u"Verify the phone number you gave with this order. Replies stay on this page.",
          u"شماره تلفنی را که با این سفارش دادید تأیید کنید. پاسخ‌ها در همین "
          u"صفحه "
          u"می‌مانند."}},
        {QStringLiteral("emailSent"),
         {u"Check your email for a code. It expires in 10 minutes.",
          u"کد را در ایمیلتان ببینید. اعتبار کد ۱۰ دقیقه است."}},
        {QStringLiteral("textSent"),
         {u"Check your texts for a code. It expires in 10 minutes.",
          u"کد را در پیامک‌هایتان ببینید. اعتبار کد ۱۰ دقیقه است."}},
        {QStringLiteral("emailCodeLabel"), {u"Email code", u"کد ایمیل"}},
        {QStringLiteral("textCodeLabel"), {u"Text code", u"کد پیامک"}},
        {QStringLiteral("emailVerify"), {u"Verify email", u"تأیید ایمیل"}},
        {QStringLiteral("textVerify"), {u"Verify phone", u"تأیید تلفن"}},
        {QStringLiteral("emailRequest"), {u"Send email code", u"ارسال کد ایمیل"}},
        {QStringLiteral("textRequest"), {u"Send text code", u"ارسال کد پیامک"}},
        {QStringLiteral("requestAgain"), {u"Send another code", u"ارسال کدی دیگر"}},
        {QStringLiteral("pageTitle"), {u"Order messages", u"پیام‌های سفارش"}},
        {QStringLiteral("call"), {u"Call in Brenvik", u"تماس در برنویک"}},
        // The callee's name on the call screen while the service has not named them.
        {QStringLiteral("yourCustomer"), {u"Your customer", u"مشتری شما"}},
        {QStringLiteral("refresh"), {u"Refresh", u"تازه‌سازی"}},
        {QStringLiteral("emailVerified"),
         {u"Order message email verified", u"ایمیل پیام‌های سفارش تأیید شده است"}},
        {QStringLiteral("phoneVerified"),
         {u"Order message phone verified", u"تلفن پیام‌های سفارش تأیید شده است"}},
        {QStringLiteral("empty"), {u"No messages yet.", u"هنوز پیامی نیست."}},
        {QStringLiteral("chipAllergies"), {u"Allergies?", u"حساسیت غذایی؟"}},
        {QStringLiteral("chipLate"), {u"10 min late", u"۱۰ دقیقه تأخیر"}},
        {QStringLiteral("chipSwap"), {u"Ask about a swap", u"پرسیدن دربارهٔ جایگزینی"}},
        {QStringLiteral("swapDraft"),
         {u"We've run out of X — can we swap it for Y?",
          u"متأسفانه X تمام شده است — می‌توانیم آن را با Y عوض کنیم؟"}},
        {QStringLiteral("message"), {u"Message", u"پیام"}},
        {QStringLiteral("send"), {u"Send", u"ارسال"}},
        {QStringLiteral("accepted"), {u"Accepted", u"پذیرفته شد"}},
        {QStringLiteral("payDifference"), {u"Pay difference", u"پرداخت تفاوت"}},
        {QStringLiteral("acceptSwap"), {u"Accept swap", u"پذیرش جایگزینی"}},
        {QStringLiteral("totalLine"),
         {u"New total: {total} · Difference: {difference}", u"مبلغ کل جدید: {total} ، تفاوت: {difference}"}},
        {QStringLiteral("codeHelp"),
         {u"Enter the six-digit code to verify.",
          u"برای تأیید، کد شش‌رقمی را وارد کنید."}},
    };
    return table;
}
// clang-format on

} // namespace

QString orderContactWord(const QString& name, const QString& wording) {
    return twinText(orderContactWords(), name, wording);
}

QString contactErrorText(const QString& wording, const std::exception_ptr& error, bool loading) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& refusal) {
        const QString code = refusal.code();
        if (code == u"invalid_code")
            return orderContactWord(QStringLiteral("invalidCode"), wording);
        if (refusal.status() == 429)
            return orderContactWord(QStringLiteral("wait"), wording);
        if (code == u"email_unavailable" || code == u"sms_unavailable")
            return orderContactWord(QStringLiteral("unavailable"), wording);
        if (code == u"order_contact_closed")
            return orderContactWord(QStringLiteral("closed"), wording);
    } catch (...) {
    }
    return orderContactWord(loading ? QStringLiteral("loadFailed") : QStringLiteral("actionFailed"), wording);
}

QString proposalStatusText(const QString& wording, const Json& answer) {
    const Json status = answer.is_object() ? answer.value("status", Json()) : Json();
    const std::string text = status.is_string() ? status.get<std::string>() : std::string();
    if (text == "payment_pending" || text == "applied" || text == "requested")
        return orderContactWord(QString::fromStdString(text), wording);
    if (text == "declined" || text == "expired")
        return orderContactWord(QStringLiteral("notApplied"), wording);
    return orderContactWord(QStringLiteral("reconciling"), wording);
}

std::optional<QUrl> contactPaymentLink(const Json& answer) {
    if (!answer.is_object())
        return std::nullopt;
    for (const char* key : {"checkout_url", "payment_url"}) {
        const Json value = answer.value(key, Json());
        if (!value.is_string())
            continue;
        const QUrl url(QString::fromStdString(value.get<std::string>()), QUrl::StrictMode);
        if (url.isValid() && url.scheme() == u"https" && !url.host().isEmpty())
            return url;
    }
    return std::nullopt;
}

QString contactMoneyText(const QString& wording, const Json& pence) {
    const qint64 value = pence.is_number_integer() ? pence.get<qint64>()
                         : pence.is_number()       ? std::llround(pence.get<double>())
                                                   : 0;
    return isolateLtrIn(wording, moneyExact(value, QStringLiteral("GBP")));
}

QString contactQuantityText(const QString& wording, const Json& quantity) {
    if (!quantity.is_number())
        return {};
    // The English number pattern (grouped, at most three decimals) in both languages; Persian digits only in
    // the Persian-digits wording.
    static const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    QString text;
    if (quantity.is_number_integer()) {
        text = english.toString(quantity.get<qint64>());
    } else {
        const double value = quantity.get<double>();
        text = english.toString(value, 'f', 3);
        while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
            text.chop(1);
    }
    return wording == u"faDigits" ? persianDigits(text) : text;
}

QString contactItemLine(const QString& wording, const Json& quantity, const QString& name) {
    const QString line = contactQuantityText(QStringLiteral("en"), quantity) + QStringLiteral(" × ");
    if (wording != u"faDigits")
        return line + name;
    // The name keeps its own digits ("7UP"): only the quantity turns Persian.
    return persianDigits(line + latinSpan(name));
}

QString contactTotalLine(const QString& wording, const Json& totalPence, const Json& deltaPence) {
    // Named slots: the Persian-digits wording would turn numbered ones ("%1") into Persian digits.
    return orderContactWord(QStringLiteral("totalLine"), wording)
        .replace(QStringLiteral("{total}"), contactMoneyText(wording, totalPence))
        .replace(QStringLiteral("{difference}"), contactMoneyText(wording, deltaPence));
}

} // namespace brenvik
