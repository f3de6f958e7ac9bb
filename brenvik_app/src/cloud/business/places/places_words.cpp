/*
 * Translates the pickers' fixed texts, using the English sentence itself as the key. placesWord()
 * hands English back untouched or looks up the Persian text, and for "faDigits" passes the result
 * through persianDigits(). The callers and the table are tied together by spelling alone, so a
 * sentence changed in one place must be changed in the other.
 */
#include "places_words.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>

namespace brenvik {

namespace {
namespace places_words_table {

const QHash<QString, QString>& placesPersianTexts() {
    // Built on the first call that needs Persian and then left unchanged, so English wording never
    // builds it. A sentence has one translation wherever it appears; a key entered twice would not
    // give two.
    static const QHash<QString, QString> texts{
        // The map picker.
        {QStringLiteral("Choose on the map"), QStringLiteral("انتخاب روی نقشه")},
        {QStringLiteral("Search an address or postcode"), QStringLiteral("جست\u200Cوجوی نشانی یا کد پستی")},
        {QStringLiteral("Search"), QStringLiteral("جست\u200Cوجو")},
        {QStringLiteral("Nothing found. Try the street and town, or a postcode."),
         QStringLiteral("چیزی پیدا نشد. خیابان و شهر یا کد پستی را امتحان کنید.")},
        {QStringLiteral("The map search isn’t answering. Check the connection, or move the map by hand."),
         QStringLiteral(
             "جست\u200Cوجوی نقشه پاسخ نمی\u200Cدهد. اتصال را بررسی کنید یا نقشه را با دست جابهجا کنید.")},
        {QStringLiteral("Move the pin onto your door. This only changes the map location; edit your business "
                        "address below."),
         QStringLiteral("سنجاق را روی درِ کسب\u200Cوکارتان ببرید. این فقط موقعیت روی نقشه را تغییر "
                        "می\u200Cدهد؛ نشانی کسب\u200Cوکار را پایین ویرایش کنید.")},
        {QStringLiteral("Search above, or tap the map where your business is."),
         QStringLiteral("بالا جست\u200Cوجو کنید یا روی جایی از نقشه که کسب\u200Cوکارتان است بزنید.")},
        {QStringLiteral("Business address"), QStringLiteral("نشانی کسب\u200Cوکار")},
        {QStringLiteral("Update the address to this place?"), QStringLiteral("نشانی به این مکان تغییر کند؟")},
        {QStringLiteral("Keep my address"), QStringLiteral("نشانی خودم بماند")},
        {QStringLiteral("Update address"), QStringLiteral("به\u200Cروزرسانی نشانی")},
        {QStringLiteral("Use this place"), QStringLiteral("استفاده از این مکان")},
        // The address picker.
        {QStringLiteral("Type your full business address"),
         QStringLiteral("نشانی کامل کسب\u200Cوکارتان را بنویسید")},
        {QStringLiteral("This is the address customers see. Edit it here."),
         QStringLiteral("این نشانی\u200Cای است که مشتریان می\u200Cبینند. اینجا ویرایشش کنید.")},
        {QStringLiteral("Clear"), QStringLiteral("پاک کردن")},
        {QStringLiteral("Find by postcode or address"), QStringLiteral("جست\u200Cوجو با کد پستی یا نشانی")},
        {QStringLiteral("Nothing found. Keep typing, or just type your address and put the pin on the map."),
         QStringLiteral(
             "چیزی پیدا نشد. به نوشتن ادامه دهید، یا نشانی را بنویسید و سنجاق را روی نقشه بگذارید.")},
        {QStringLiteral("Expand map"), QStringLiteral("بزرگ کردن نقشه")},
        {QStringLiteral("Take the pin off"), QStringLiteral("برداشتن سنجاق")},
        {QStringLiteral("Move the pin onto your door to refine the map location. Your business address stays "
                        "as written above."),
         QStringLiteral("سنجاق را روی درِ کسب\u200Cوکارتان ببرید تا موقعیت روی نقشه دقیق\u200Cتر شود. نشانی "
                        "کسب\u200Cوکار همان\u200Cطور که بالا نوشته شده می\u200Cماند.")},
        {QStringLiteral("We couldn’t find that postcode. Check it, or just type your address."),
         QStringLiteral("این کد پستی پیدا نشد. آن را بررسی کنید یا نشانی را خودتان بنویسید.")},
        {QStringLiteral("The address search isn’t answering just now. Type your address yourself, or choose "
                        "on the map."),
         QStringLiteral(
             "جست\u200Cوجوی نشانی الان پاسخ نمی\u200Cدهد. نشانی را خودتان بنویسید یا روی نقشه انتخاب کنید.")},
        {QStringLiteral("The exact spot you typed"), QStringLiteral("همان نقطه\u200Cای که نوشتید")},
        // The location button of the business address picker.
        {QStringLiteral("Use my location"), QStringLiteral("استفاده از موقعیت من")},
        {QStringLiteral("Finding your location…"), QStringLiteral("در حال پیدا کردن موقعیت…")},
        {QStringLiteral("Use your device’s location to put the business pin on the map. Check it is on your "
                        "business, then correct the address if needed."),
         QStringLiteral("از موقعیت دستگاهتان برای گذاشتن سنجاق کسب\u200Cوکار روی نقشه استفاده کنید. مطمئن "
                        "شوید روی کسب\u200Cوکار شماست و در صورت نیاز نشانی را اصلاح کنید.")},
        {QStringLiteral(
             "We couldn’t look up your location. Search or enter your address, or choose on the map."),
         QStringLiteral("نتوانستیم موقعیت شما را پیدا کنیم. نشانی را جست\u200Cوجو یا وارد کنید، یا روی نقشه "
                        "انتخاب کنید.")},
        {QStringLiteral("Your pin is on the map. Enter the address or move the pin onto your door."),
         QStringLiteral(
             "سنجاق شما روی نقشه است. نشانی را وارد کنید یا سنجاق را روی درِ کسب\u200Cوکارتان ببرید.")},
        {QStringLiteral("Location is unavailable. Search for your address instead."),
         QStringLiteral("موقعیت در دسترس نیست. به\u200Cجای آن نشانی\u200Cتان را جست\u200Cوجو کنید.")},
        {QStringLiteral("Location services are turned off. Please enter your postcode instead."),
         QStringLiteral("موقعیتیابی خاموش است. لطفاً کد پستی خود را وارد کنید.")},
        {QStringLiteral("Location access isn’t allowed for Brenvik. Please enter your postcode instead, or "
                        "allow location access in your settings."),
         QStringLiteral("دسترسی برنویک به موقعیت مجاز نیست. لطفاً کد پستی را وارد کنید یا دسترسی به موقعیت را "
                        "در تنظیمات فعال کنید.")},
        {QStringLiteral("We couldn’t determine your location. Please enter your postcode instead."),
         QStringLiteral("موقعیت شما پیدا نشد. لطفاً کد پستی خود را وارد کنید.")},
    };
    // The reference stays valid after the call because the table is static; a local one would be
    // gone by then.
    return texts;
}

} // namespace places_words_table
} // namespace

// For example, “Search” comes back as it is for "en", as the Persian word for "fa", and as that
// word passed through persianDigits() for "faDigits". The problem texts of PlaceFinder and the
// messages of MapPickerState go through here when they are read, not when they are stored, so a
// change of wording also affects a message already on show.
QString placesWord(const QString& wording, const QString& english) {
    // Any wording other than the two Persian ones, an empty or unknown one included, gives
    // English.
    if (wording != u"fa" && wording != u"faDigits")
        return english;
    // The second argument is the fallback: a sentence missing from the table appears in English
    // rather than as an empty label, so a mistyped key shows up as English text in a Persian view.
    const QString persian = places_words_table::placesPersianTexts().value(english, english);
    // Digits are converted after the look-up, so the table needs one Persian entry for both
    // wordings; an English fallback goes through the same conversion.
    return wording == u"faDigits" ? persianDigits(persian) : persian;
}

} // namespace brenvik
