/*
 * Holds the English and Persian texts of the device screens and builds the lines that depend on a
 * device: its name inside a sentence, and whether it is online or how long ago it was seen. Plain
 * texts are looked up by key and wording through the shared twin helpers, and deviceSeenText joins
 * such pieces around a number or a date. Nothing here changes after the table is first built, and
 * the current time comes from the caller.
 */
#include "brenvik_app/src/cloud/settings/devices/device_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

const WordTable& deviceTable() {
    static const WordTable table = {
        // The panel.
        {"sharedTitle", {u"Shared devices", u"دستگاه‌های مشترک"}},
        {"selfServiceTitle", {u"Self-service kiosks", u"کیوسک‌های سفارش خودکار"}},
        {"add", {u"Add", u"افزودن"}},
        {"noneShared",
         {u"None yet. Add one for a shared tablet or till: it signs in on the "
          u"website and can’t see staff, pay or tips.",
          u"هنوز هیچ‌کدام. یکی برای تبلت یا صندوق "
          u"مشترک اضافه کنید: در وب‌سایت وارد "
          u"می‌شود و کارکنان، دستمزد یا انعام‌ها "
          u"را نمی‌بیند."}},
        {"noneSelfService",
         {u"None yet. Add one for a tablet your customers order from themselves, "
          u"at the counter or a table.",
          u"هنوز هیچ‌کدام. یکی برای تبلتی اضافه "
          u"کنید که مشتریان خودشان با آن سفارش "
          u"می‌دهند، کنار پیشخوان یا سر میز."}},
        {"manage", {u"Manage ", u"مدیریت "}},
        {"showSetupCode", {u"Show setup code", u"نمایش کد راه‌اندازی"}},
        {"rename", {u"Rename", u"تغییر نام"}},
        {"signOutDevice", {u"Sign out device", u"خروج دستگاه"}},
        {"removeDevice", {u"Remove device", u"حذف دستگاه"}},
        {"renameTitle", {u"Rename device", u"تغییر نام دستگاه"}},
        {"cancel", {u"Cancel", u"انصراف"}},
        {"save", {u"Save", u"ذخیره"}},
        {"signOutTitle", {u"Sign ", u"خروج "}},
        {"signOutTitleEnd", {u" out?", u" از حساب؟"}},
        {"signOutBody",
         {u"It goes back to its setup screen now. The device stays here: show its "
          u"setup code to set it up again.",
          u"همین حالا به صفحهٔ راه‌اندازی‌اش "
          u"برمی‌گردد. دستگاه اینجا می‌ماند: "
          u"برای راه‌اندازی دوباره، کد "
          u"راه‌اندازی‌اش را نشان دهید."}},
        {"removeTitle", {u"Remove ", u"حذف "}},
        {"removeTitleEnd", {u"?", u"؟"}},
        {"removeBody",
         {u"It’s deleted and signed out now.",
          u"همین حالا حذف و از حساب خارج می‌شود."}},
        {"online", {u"Online", u"آنلاین"}},
        {"setUpNotSeen",
         {u"Set up · not seen yet", u"راه‌اندازی شده · هنوز دیده نشده"}},
        {"notSetUp", {u"Not set up yet", u"هنوز راه‌اندازی نشده"}},
        {"justNow", {u"just now", u"همین حالا"}},
        {"minAgo", {u" min ago", u" دقیقه پیش"}},
        {"hoursAgo", {u" h ago", u" ساعت پیش"}},
        {"lastSeen", {u"Last seen ", u"آخرین بار دیده شده "}},
        {"signedOutLastSeen", {u"Signed out · last seen ", u"خارج شده · آخرین بار دیده شده "}},
        {"noWebsite",
         {u"Set up a business website first.", u"ابتدا وب‌سایت کسب‌وکار را "
                                               u"راه‌اندازی کنید."}},
        {"theDevice", {u"the device", u"دستگاه"}},
        {"invitationSent", {u"Invitation sent.", u"دعوت‌نامه فرستاده شد."}},
        {"emailFailed",
         {u"Email could not be sent. Use the link or code above.", u"ایمیل فرستاده نشد. از پیوند یا کد بالا "
                                                                   u"استفاده کنید."}},
        // The add dialog.
        {"addShared", {u"Add a shared device", u"افزودن دستگاه مشترک"}},
        {"addSelfService", {u"Add a self-service kiosk", u"افزودن کیوسک سفارش خودکار"}},
        {"deviceName", {u"Device name", u"نام دستگاه"}},
        {"inviteEmail", {u"Invite email (optional)", u"ایمیل دعوت (اختیاری)"}},
        {"addNote",
         {u"Use the setup link in the device’s web browser. Devices never use "
          u"the Business app.",
          u"پیوند راه‌اندازی را در مرورگر دستگاه "
          u"باز کنید. دستگاه‌ها هیچ‌وقت از "
          u"برنامهٔ Business استفاده نمی‌کنند."}},
        {"addDevice", {u"Add device", u"افزودن دستگاه"}},
        // The setup dialog.
        {"setupTitle", {u"Set up ", u"راه‌اندازی "}},
        {"setupText",
         {u"Open this link or scan the QR in the device’s web browser within 15 "
          u"minutes. It works once: open this again for a new code.",
          u"این پیوند را ظرف 15 دقیقه در مرورگر "
          u"دستگاه باز کنید یا QR را اسکن کنید. فقط "
          u"یک بار کار می‌کند: برای کدی تازه، این "
          u"را دوباره باز کنید."}},
        {"enterCode",
         {u"Or enter this code at your website’s /device page:",
          u"یا این کد را در صفحهٔ \u2066/device\u2069 "
          u"وب‌سایت‌تان وارد کنید:"}},
        {"downloadQr", {u"Download or print QR", u"دانلود یا چاپ QR"}},
        {"close", {u"Close", u"بستن"}},
    };
    return table;
}

// A Persian text holding protected spans in the wording: their marks go, and under "faDigits" the rest
// takes Persian digits.
QString persianWith(const QString& text, const QString& wording) {
    if (wording == u"faDigits")
        return persianDigits(text);
    // The other wordings keep their digits, so only the marks have to go.
    QString plain = text;
    plain.remove(QChar(spanOpen)).remove(QChar(spanClose));
    return plain;
}

} // namespace

QString deviceWord(const QString& name, const QString& wording) {
    return twinText(deviceTable(), name, wording);
}

QVariantMap deviceWords(const QString& wording) {
    return twinWords(deviceTable(), wording);
}

QString deviceNameIn(const QString& name, const QString& wording) {
    if (!persianWording(wording))
        return name;
    // The whole name is one protected span, so "Till 2" keeps its Latin 2 even under "faDigits".
    // The marks are gone from the result, so a caller that later converts the joined sentence
    // would no longer protect the name.
    return persianWith(QChar(spanOpen) + name + QChar(spanClose), wording);
}

QString deviceSeenText(const Json& device, const QDateTime& now, const QString& wording) {
    // Being online wins over the other fields, so an old "last_seen_at" does not matter then. Only
    // a JSON true counts: a missing field, null or the string "true" reads as not online, and
    // "signed_in" below is judged the same way.
    if (platform::fields::member(device, "online") == Json(true))
        return deviceWord(QStringLiteral("online"), wording);
    const bool signedIn = platform::fields::member(device, "signed_in") == Json(true);
    const Json& seenValue = platform::fields::member(device, "last_seen_at");
    QDateTime seen;
    if (seenValue.is_string())
        seen = QDateTime::fromString(platform::toQString(seenValue.get<std::string>()), Qt::ISODateWithMs);
    // A missing time, one that is not a string and one that does not parse all leave seen invalid
    // and end here, where only the sign-in state decides the text.
    if (!seen.isValid())
        return deviceWord(signedIn ? QStringLiteral("setUpNotSeen") : QStringLiteral("notSetUp"), wording);
    // Division drops the remainder: 59,999 ms gives 0 and 90,000 ms gives 1. A time ahead of now
    // gives zero or less, which the first branch below also shows as "just now".
    const qint64 minutes = seen.msecsTo(now) / 60'000;
    QString age;
    // The limits are whole minutes: 59 is still "59 min ago", 60 becomes "1 h ago", 119 is also 1
    // h, and 1439 is the last value in hours, 23. From 1440, a full day, the date is shown
    // instead. It is taken in local time, so a moment near midnight UTC can fall on the
    // neighbouring day. In English the day precedes the month, neither padded with zeros.
    if (minutes <= 0)
        age = deviceWord(QStringLiteral("justNow"), wording);
    else if (minutes <= 59)
        age = inWording(wording, QString::number(minutes), QString::number(minutes)) +
              deviceWord(QStringLiteral("minAgo"), wording);
    else if (minutes <= 1439)
        age = inWording(wording, QString::number(minutes / 60), QString::number(minutes / 60)) +
              deviceWord(QStringLiteral("hoursAgo"), wording);
    else if (persianWording(wording))
        age = AccountDates::format(seen.toLocalTime(), QStringLiteral("fa"));
    else
        age = seen.toLocalTime().date().toString(QStringLiteral("d/M/yyyy"));
    // The age is the same for both prefixes: a device signed in and seen 125 minutes ago reads
    // "Last seen 2 h ago", a signed-out one "Signed out · last seen 2 h ago".
    return deviceWord(signedIn ? QStringLiteral("lastSeen") : QStringLiteral("signedOutLastSeen"), wording) +
           age;
}

} // namespace brenvik
