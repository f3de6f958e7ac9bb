/*
 * Holds the English and Persian texts of the device notification settings and looks one up by its
 * English form. deviceSettingsWord() passes the shared table, the text and the wording to
 * twinText(). The order alerts switch and the notification button both draw on it, so each English
 * text here has to match what those callers pass.
 */
#include "brenvik_app/src/push/device_settings_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik {

namespace {

// The Persian texts are long lines that clang-format cannot settle on.
// clang-format off
const WordTable& deviceSettingsWords() {
    // Built on the first call and kept until the program ends, which is why a reference can be
    // returned. Rows are keyed by whole texts, typographic characters included: "Saving…" ends in
    // a single ellipsis character, and a caller passing three full stops would miss the row. "Try
    // again" likewise needs its own row although a longer text contains those words.
    static const WordTable table = englishKeyedTable({
        {u"Order alerts on this device", u"هشدار سفارش در این دستگاه"},
        {u"Loading notification settings…", u"در حال بارگیری تنظیمات اعلان…"},
        {u"Saving…", u"در حال ذخیره…"},
        {u"Could not load notification settings. Try again.",
         u"تنظیمات اعلان بارگیری نشد. دوباره امتحان کنید."},
        {u"New orders and bookings ring here, even when the app is closed.",
         u"سفارش‌ها و رزروهای تازه اینجا زنگ می‌زنند، حتی وقتی برنامه بسته است."},
        {u"This device is quiet for orders; your other devices still ring. Calls still ring.",
         u"این دستگاه برای سفارش‌ها بی‌صداست؛ دستگاه‌های دیگرتان همچنان زنگ می‌زنند. تماس‌ها همچنان زنگ می‌زنند."},
        {u"Couldn’t change it. Please try again.", u"تغییر داده نشد. لطفاً دوباره امتحان کنید."},
        {u"Try again", u"دوباره امتحان کنید"},
        {u"Get updates on this device", u"دریافت خبرها در این دستگاه"},
        {u"Allow notifications for calls, orders and messages, even when Brenvik is closed. This is optional.",
         u"اعلان تماس‌ها، سفارش‌ها و پیام‌ها را مجاز کنید، حتی وقتی Brenvik بسته است. این کار اختیاری است."},
        {u"Notifications are unavailable on this device right now.",
         u"اعلان‌ها اکنون در این دستگاه در دسترس نیستند."},
        {u"Enable", u"فعال کردن"},
        {u"Enabling…", u"در حال فعال کردن…"},
        {u"Notifications are enabled.", u"اعلان‌ها فعال شدند."},
        {u"Notifications are off. You can keep using Brenvik and enable notifications in your device settings later.",
         u"اعلان‌ها خاموش‌اند. می‌توانید به کار با Brenvik ادامه دهید و بعداً اعلان‌ها را در تنظیمات دستگاهتان فعال کنید."},
        {u"Notifications could not be enabled. You can try again later in Settings.",
         u"اعلان‌ها فعال نشدند. می‌توانید بعداً در تنظیمات دوباره امتحان کنید."},
        {u"Let calls and orders ring this phone", u"بگذارید تماس‌ها و سفارش‌ها روی این تلفن زنگ بزنند"},
        {u"Calls passed to you, new orders and messages ring here, even when the app is closed.",
         u"تماس‌هایی که به شما سپرده می‌شوند، سفارش‌ها و پیام‌های تازه اینجا زنگ می‌زنند، حتی وقتی برنامه بسته است."},
        {u"Turn on", u"روشن کردن"},
        {u"Turning on…", u"در حال روشن کردن…"},
        {u"Notifications are off for this app. Turn them on in your phone’s Settings → Notifications → Brenvik Business.",
         u"اعلان‌های این برنامه خاموش‌اند. آن‌ها را در تنظیمات تلفن ← اعلان‌ها ← Brenvik Business روشن کنید."},
    });
    return table;
}
// clang-format on

} // namespace

// The wording comes in with each call and nothing is remembered here, so a changed wording takes
// effect the next time a view reads its texts.
QString deviceSettingsWord(const QString& english, const QString& wording) {
    return twinText(deviceSettingsWords(), english, wording);
}

} // namespace brenvik
