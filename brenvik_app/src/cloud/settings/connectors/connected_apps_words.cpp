/*
 * Keeps the English and Persian texts for the connected AI apps and the two lists of areas an
 * assistant can be given, and finds them by name, audience or area id. The tables are constants
 * built on first use; there is no other state, and the caller passes the wording with each call.
 * connectorAreas gives the ids in display order and connectorAreaLabel turns an id into its label.
 * The access dialog uses the same ids as keys of its access and ceiling maps.
 */
#include "brenvik_app/src/cloud/settings/connectors/connected_apps_words.h"

#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <vector>

namespace brenvik {

namespace {

// An entry pairs a name with its English and then its Persian text, so the order inside the pair
// matters. Callers look the names up: the access dialog asks for "seeAndChange", "see" and "off",
// for example. The marks {x} and {date} in "dates" are spelled alike in both languages. U+200C is
// the zero-width non-joiner of Persian spelling.
const WordTable& texts() {
    static const WordTable table{
        {QStringLiteral("title"), {u"Connect Brenvik to your AI", u"اتصال برنویک به دستیار هوش مصنوعی"}},
        {QStringLiteral("heading"), {u"Connected AI apps", u"دستیارهای متصل"}},
        {QStringLiteral("explain"),
         {u"Assistants you connect can use the access you approved. Disconnect to stop access immediately. "
          u"Unused connections end after 90 days.",
          u"دستیارهای متصل فقط به بخش\u200cهایی دسترسی دارند که شما اجازه داده\u200cاید. با قطع اتصال، "
          u"دسترسی فوراً متوقف می\u200cشود. اتصال\u200cهای بدون استفاده پس از ۹۰ روز پایان می\u200cیابند."}},
        {QStringLiteral("foodTitle"),
         {u"Show my restaurant in ChatGPT, Claude and other AI assistants",
          u"نمایش رستوران من در دستیارهای هوش مصنوعی"}},
        {QStringLiteral("foodSubtitle"),
         {u"People can find your restaurant and menu. You can change this any time in Settings.",
          u"مشتریان می\u200cتوانند رستوران و منوی شما را پیدا کنند. هر وقت بخواهید از تنظیمات تغییرش دهید."}},
        {QStringLiteral("businessTitle"),
         {u"Let my team use ChatGPT, Claude and other AI assistants for the business",
          u"تیم من بتواند کسب\u200cوکار را از طریق دستیارهای هوش مصنوعی مدیریت کند"}},
        {QStringLiteral("businessSubtitle"),
         {u"Your team can use their existing access through an assistant. You can change this any time in "
          u"Settings.",
          u"اعضای تیم با همان دسترسی فعلی خود از دستیار استفاده می\u200cکنند. هر وقت بخواهید از تنظیمات "
          u"تغییرش دهید."}},
        {QStringLiteral("retry"), {u"Retry", u"تلاش دوباره"}},
        {QStringLiteral("loadingLabel"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("none"), {u"No connected AI apps.", u"هنوز دستیاری متصل نشده است."}},
        {QStringLiteral("saving"), {u"Saving changes…", u"در حال ذخیره تغییرات…"}},
        {QStringLiteral("loading"), {u"Loading connections…", u"در حال دریافت اتصال\u200cها…"}},
        {QStringLiteral("dates"), {u"Connected {x}\nLast used {date}", u"اتصال: {x}\nآخرین استفاده: {date}"}},
        {QStringLiteral("access"), {u"Access", u"دسترسی"}},
        {QStringLiteral("disconnect"), {u"Disconnect", u"قطع اتصال"}},
        {QStringLiteral("unknown"), {u"Unknown", u"نامشخص"}},
        {QStringLiteral("failed"),
         {u"Could not load or save connections. Please try again.",
          u"دریافت یا ذخیره اتصال\u200cها ممکن نشد. لطفاً دوباره تلاش کنید."}},
        {QStringLiteral("accessTitle"),
         {u"What the assistant may do", u"دستیار چه کارهایی می\u200cتواند انجام دهد؟"}},
        {QStringLiteral("accessText"),
         {u"It acts as you, always asks before changes, and can never pay or delete your account. Your Team "
          u"access still applies.",
          u"دستیار از طرف شما کار می\u200cکند و پیش از هر تغییری اجازه می\u200cگیرد. امکان پرداخت یا حذف "
          u"حساب "
          u"شما را ندارد و فقط در محدوده دسترسی تیمی شما عمل می\u200cکند."}},
        {QStringLiteral("seeOnly"), {u"See only", u"فقط مشاهده"}},
        {QStringLiteral("seeAndChange"), {u"See and change", u"مشاهده و تغییر"}},
        {QStringLiteral("byArea"), {u"Choose by area", u"انتخاب دسترسی هر بخش"}},
        {QStringLiteral("notAllowed"),
         {u"Your role does not allow this", u"نقش شما اجازه این دسترسی را ندارد"}},
        {QStringLiteral("see"), {u"See", u"مشاهده"}},
        {QStringLiteral("off"), {u"Off", u"غیرفعال"}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("save"), {u"Save", u"ذخیره"}},
    };
    return table;
}

// The pointers refer to string literals, which live as long as the program, so an Area owns
// nothing. The texts are null-terminated UTF-16, as QString::fromUtf16 expects when no length is
// given.
struct Area {
    const char16_t* id;
    const char16_t* english;
    const char16_t* persian;
};

// The access dialog looks these ids up in the access map. If one is renamed here, an access that
// still uses the old id no longer matches, and the area then reads as "change".
const std::vector<Area>& foodAreas() {
    static const std::vector<Area> areas{
        {u"orders", u"Orders & basket", u"سفارش\u200cها و سبد خرید"},
        {u"bookings", u"Table bookings", u"رزرو میز"},
        {u"profile", u"Addresses & profile", u"نشانی\u200cها و مشخصات"},
        {u"preferences", u"Favourites & preferences", u"علاقه\u200cمندی\u200cها و ترجیحات"},
        {u"rewards", u"Rewards", u"پاداش\u200cها"},
    };
    return areas;
}

// "orders" and "bookings" occur in both lists with different labels, "Orders" here and "Orders &
// basket" on the food side, so an id has a meaning only together with its audience.
const std::vector<Area>& businessAreas() {
    static const std::vector<Area> areas{
        {u"orders", u"Orders", u"سفارش\u200cها"},
        {u"bookings", u"Bookings", u"رزروها"},
        {u"menu", u"Menu & prices", u"منو و قیمت\u200cها"},
        {u"business", u"Opening hours & business info", u"ساعت کاری و اطلاعات کسب\u200cوکار"},
        {u"reviews", u"Reviews", u"نظرها"},
        {u"team", u"Team & staff", u"تیم و کارکنان"},
        {u"sales", u"Sales & reports", u"فروش و گزارش\u200cها"},
        {u"deliveries", u"Deliveries", u"تحویل\u200cها"},
    };
    return areas;
}

// Anything but "food", an empty audience included, gets the business list, so connectorAreaLabel
// has to rule out other audiences itself before it searches.
const std::vector<Area>& areasOf(const QString& audience) {
    return audience == u"food" ? foodAreas() : businessAreas();
}

} // namespace

QVariantMap connectedAppsWords(const QString& wording) {
    return twinWords(texts(), wording);
}

QString connectedAppsWord(const QString& name, const QString& wording) {
    return twinText(texts(), name, wording);
}

QString audienceWord(const QString& wording, const QString& audience, const QString& english) {
    if (!persianWording(wording))
        return english;
    if (audience == u"customer")
        return QStringLiteral("فود");
    if (audience == u"business")
        return QStringLiteral("بیزینس");
    if (audience == u"delivery")
        return QStringLiteral("دلیوری");
    // An audience without a Persian word here keeps the caller's English word even in Persian
    // wording.
    return english;
}

QStringList connectorAreas(const QString& audience) {
    QStringList ids;
    for (const Area& area : areasOf(audience))
        ids.append(QString::fromUtf16(area.id));
    return ids;
}

QString connectorAreaLabel(const QString& wording, const QString& audience, const QString& area,
                           const QString& fallback) {
    // Without this test an audience such as "delivery" would be searched in the business list, and
    // its "orders" would come back as "Orders" instead of the fallback.
    if (audience != u"food" && audience != u"business")
        return fallback;
    for (const Area& known : areasOf(audience)) {
        // inWording takes the Persian text before the English one, the reverse of the order in
        // Area; swapped arguments would still compile and show the wrong language.
        if (area == QString::fromUtf16(known.id))
            return inWording(wording, QString::fromUtf16(known.persian), QString::fromUtf16(known.english));
    }
    return fallback;
}

} // namespace brenvik
