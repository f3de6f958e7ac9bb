#include "places_words.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>

namespace brenvik {

namespace {
namespace places_words_table {

const QHash<QString, QString>& placesPersianTexts() {
    static const QHash<QString, QString> texts{
        // The map picker.
        {QStringLiteral("Choose on the map"), QStringLiteral("انتخاب روی نقشه")},
        {QStringLiteral("Search an address or postcode"),
         QStringLiteral("جست‌وجوی نشانی یا کد پستی")},
        {QStringLiteral("Search"), QStringLiteral("جست‌وجو")},
        {QStringLiteral("Nothing found. Try the street and town, or a postcode."),
         QStringLiteral("چیزی پیدا نشد. خیابان و شهر یا کد پستی را امتحان کنید.")},
        {QStringLiteral("The map search isn’t answering. Check the connection, or move the map by hand."),
         QStringLiteral("جست‌وجوی نقشه پاسخ نمی‌دهد. اتصال را بررسی کنید یا نقشه را با دست جابهجا "
                        "کنید.")},
        {QStringLiteral("Move the pin onto your door. This only changes the map location; edit your business "
                        "address below."),
         QStringLiteral("سنجاق را روی درِ کسب‌وکارتان ببرید. این فقط موقعیت روی نقشه را تغییر می‌دهد؛ "
                        "نشانی "
                        "کسب‌وکار را پایین ویرایش کنید.")},
        {QStringLiteral("Search above, or tap the map where your business is."),
         QStringLiteral("بالا جست‌وجو کنید یا روی جایی از نقشه که کسب‌وکارتان است "
                        "بزنید.")},
        {QStringLiteral("Business address"), QStringLiteral("نشانی کسب‌وکار")},
        {QStringLiteral("Update the address to this place?"), QStringLiteral("نشانی به این مکان تغییر کند؟")},
        {QStringLiteral("Keep my address"), QStringLiteral("نشانی خودم بماند")},
        {QStringLiteral("Update address"), QStringLiteral("به‌روزرسانی نشانی")},
        {QStringLiteral("Use this place"), QStringLiteral("استفاده از این مکان")},
        // The address picker.
        {QStringLiteral("Type your full business address"),
         QStringLiteral("نشانی کامل کسب‌وکارتان را بنویسید")},
        {QStringLiteral("This is the address customers see. Edit it here."),
         QStringLiteral("این نشانی‌ای است که مشتریان می‌بینند. اینجا ویرایشش "
                        "کنید.")},
        {QStringLiteral("Clear"), QStringLiteral("پاک کردن")},
        {QStringLiteral("Find by postcode or address"),
         QStringLiteral("جست‌وجو با کد پستی یا نشانی")},
        {QStringLiteral("Nothing found. Keep typing, or just type your address and put the pin on the map."),
         QStringLiteral(
             "چیزی پیدا نشد. به نوشتن ادامه دهید، یا نشانی را بنویسید و سنجاق را روی نقشه بگذارید.")},
        {QStringLiteral("Expand map"), QStringLiteral("بزرگ کردن نقشه")},
        {QStringLiteral("Take the pin off"), QStringLiteral("برداشتن سنجاق")},
        {QStringLiteral(
             "Move the pin onto your door to refine the map location. Your business address stays as "
             "written above."),
         QStringLiteral("سنجاق را روی درِ کسب‌وکارتان ببرید تا موقعیت روی نقشه دقیق‌تر شود. نشانی "
                        "کسب‌وکار همان‌طور "
                        "که بالا نوشته شده می‌ماند.")},
        {QStringLiteral("We couldn’t find that postcode. Check it, or just type your address."),
         QStringLiteral("این کد پستی پیدا نشد. آن را بررسی کنید یا نشانی را خودتان بنویسید.")},
        {QStringLiteral(
             "The address search isn’t answering just now. Type your address yourself, or choose on the "
             "map."),
         QStringLiteral("جست‌وجوی نشانی الان پاسخ نمی‌دهد. نشانی را خودتان بنویسید یا روی نقشه انتخاب "
                        "کنید.")},
        {QStringLiteral("The exact spot you typed"),
         QStringLiteral("همان نقطه‌ای که نوشتید")},
        // The location button of the business address picker.
        {QStringLiteral("Use my location"), QStringLiteral("استفاده از موقعیت من")},
        {QStringLiteral("Finding your location…"), QStringLiteral("در حال پیدا کردن موقعیت…")},
        {QStringLiteral("Use your device’s location to put the business pin on the map. Check it is on your "
                        "business, then correct the address if needed."),
         QStringLiteral(
             "از موقعیت دستگاهتان برای گذاشتن سنجاق کسب‌وکار روی نقشه استفاده کنید. مطمئن شوید "
             "روی "
             "کسب‌وکار شماست و در صورت نیاز نشانی را اصلاح کنید.")},
        {QStringLiteral(
             "We couldn’t look up your location. Search or enter your address, or choose on the map."),
         QStringLiteral("نتوانستیم موقعیت شما را پیدا کنیم. نشانی را جست‌وجو یا وارد کنید، یا روی نقشه "
                        "انتخاب "
                        "کنید.")},
        {QStringLiteral("Your pin is on the map. Enter the address or move the pin onto your door."),
         QStringLiteral("سنجاق شما روی نقشه است. نشانی را وارد کنید یا سنجاق را روی درِ کسب‌وکارتان "
                        "ببرید.")},
        {QStringLiteral("Location is unavailable. Search for your address instead."),
         QStringLiteral("موقعیت در دسترس نیست. به‌جای آن نشانی‌تان را جست‌وجو "
                        "کنید.")},
        {QStringLiteral("Location services are turned off. Please enter your postcode instead."),
         QStringLiteral("موقعیتیابی خاموش است. لطفاً کد پستی خود را وارد کنید.")},
        {QStringLiteral(
             "Location access isn’t allowed for Brenvik. Please enter your postcode instead, or allow "
             "location access in your settings."),
         QStringLiteral(
             "دسترسی برنویک به موقعیت مجاز نیست. لطفاً کد پستی را وارد کنید یا دسترسی به موقعیت را در "
             "تنظیمات فعال کنید.")},
        {QStringLiteral("We couldn’t determine your location. Please enter your postcode instead."),
         QStringLiteral("موقعیت شما پیدا نشد. لطفاً کد پستی خود را وارد کنید.")},
    };
    return texts;
}

} // namespace places_words_table
} // namespace

QString placesWord(const QString& wording, const QString& english) {
    if (wording != u"fa" && wording != u"faDigits")
        return english;
    const QString persian = places_words_table::placesPersianTexts().value(english, english);
    return wording == u"faDigits" ? persianDigits(persian) : persian;
}

} // namespace brenvik
