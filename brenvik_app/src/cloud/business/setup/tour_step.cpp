/*
 * Holds the business tour as a table of stops, where each stop carries view keys and plain
 * pointers to functions that return its texts in a requested wording. Those functions come from
 * one macro, and the table is built once and handed out by reference. Whoever shows a stop asks it
 * for its text and says whether a target was found, which decides if the fallback sentence is
 * appended. The counter and button texts go through the same choice between English and Persian.
 */
#include "brenvik_app/src/cloud/business/setup/tour_step.h"

#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {

// The file's own names sit apart, so no neighbouring file's helpers clash with them in a unity build.
namespace tour_texts {
namespace {

// A text of the tour in its two wordings: a function per text keeps the table a constant of plain pointers.
#define TOUR_WORDS(name, english, persian)                                                                   \
    QString name(const QString& wording) {                                                                   \
        return inWording(wording, QStringLiteral(persian), QStringLiteral(english));                         \
    }

// Entries give English before Persian, while inWording takes Persian first; the macro swaps them,
// so new entries must keep this order.
TOUR_WORDS(todayTitle, "Today", "امروز")
TOUR_WORDS(
    todayBody,
    "Today’s orders, bookings and calls at a glance: tap one to open it. The scan button adds another "
    "platform’s receipt as an order.",
    "سفارش‌ها، رزروها و تماس‌های امروز در یک نگاه: برای باز "
    "کردن "
    "روی "
    "هرکدام "
    "بزنید. "
    "دکمهٔ "
    "اسکن، "
    "رسید "
    "پلتفرم دیگری را به‌عنوان سفارش اضافه می‌کند.")
TOUR_WORDS(menuTitle, "Your menu", "منوی شما")
TOUR_WORDS(menuBody, "Add dishes, change prices and photos, mark what’s sold out. Customers see it at once.",
           "غذا اضافه کنید، قیمت‌ها و عکس‌ها را تغییر دهید و "
           "تمام‌شده‌ها "
           "را "
           "علامت "
           "بزنید. "
           "مشتریان "
           "فوراً "
           "می‌بینند.")
TOUR_WORDS(websitesTitle, "Websites", "وب‌سایت‌ها")
TOUR_WORDS(
    websitesBody, "Your website on or off, and more websites when your plan has room.",
    "روشن یا خاموش کردن وب‌سایت، و وب‌سایت‌های بیشتر وقتی "
    "طرح‌تان "
    "جا "
    "دارد.")
TOUR_WORDS(offersTitle, "Offers and points", "تخفیف‌ها و امتیازها")
TOUR_WORDS(
    offersBody, "Discounts, promo codes and loyalty points. Brenvik shows them to customers in the app.",
    "تخفیف‌ها، کدهای تخفیف و امتیاز وفاداری. برنویک آن‌ها را "
    "در "
    "اپ "
    "به "
    "مشتریان "
    "نشان "
    "می‌دهد.")
TOUR_WORDS(qrTitle, "QR codes", "کدهای کیوآر")
TOUR_WORDS(qrBody,
           "Under More: print a code for each table and your counter. Customers scan it, order and pay from "
           "their phone.",
           "در «بیشتر»: برای هر میز و پیشخوان یک کد چاپ کنید. مشتریان اسکن "
           "می‌کنند "
           "و "
           "با "
           "گوشی "
           "خودشان "
           "سفارش "
           "و پرداخت می‌کنند.")
TOUR_WORDS(chatTitle, "Your AI", "هوش مصنوعی شما")
TOUR_WORDS(chatBody, "Ask AI about your business.",
           "دربارهٔ کسب‌وکارتان از هوش مصنوعی بپرسید.")
TOUR_WORDS(chatElsewhere, "Your AI is in the menu: tap your picture at the top left.",
           "هوش مصنوعی در منو است: روی عکس خود در بالای صفحه بزنید.")
TOUR_WORDS(settingsTitle, "Settings", "تنظیمات")
TOUR_WORDS(settingsBody, "Card payments, your team, your plan and your account.",
           "پرداخت کارتی، تیم، طرح و حساب شما.")
TOUR_WORDS(settingsElsewhere, "Settings are in the menu: tap your picture at the top left.",
           "تنظیمات در منو است: روی عکس خود در بالای صفحه بزنید.")
TOUR_WORDS(helpTitle, "Help", "راهنما")
TOUR_WORDS(helpBody, "Under More: see this tour again any time.",
           "در «بیشتر»: هر وقت خواستید این راهنما را دوباره ببینید.")
TOUR_WORDS(skipWords, "Skip tour", "رد کردن راهنما")
TOUR_WORDS(nextWords, "Next", "بعدی")
TOUR_WORDS(doneWords, "Done", "تمام")

#undef TOUR_WORDS

QStringList tourKeys(std::initializer_list<const char*> names) {
    QStringList list;
    // Keeps the keys in the order given, which is the order they are tried in. Latin-1 is enough
    // for the ASCII keys used here.
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

} // namespace
} // namespace tour_texts

QString TourStep::text(const QString& wording, bool targetFound) const {
    // A null function pointer cannot be called, so a stop without a body contributes an empty
    // text.
    const QString said = body ? body(wording) : QString();
    // The fallback is appended when no target was found and the stop has one. For the chat stop
    // that gives "Ask AI about your business. Your AI is in the menu: tap your picture at the top
    // left."; the menu stop keeps its body alone.
    if (targetFound || !elsewhere)
        return said;
    return said + u' ' + elsewhere(wording);
}

// The first call builds the table and later calls return the same one, so the reference stays
// valid until static objects are destroyed at exit.
const std::vector<TourStep>& businessTour() {
    using namespace tour_texts;
    // The order here is the order of the tour. A null last entry leaves the body unchanged whether
    // or not a target is found.
    static const std::vector<TourStep> steps{
        {tourKeys({"today-orders"}), todayTitle, todayBody, nullptr},
        {tourKeys({"hub-menu"}), menuTitle, menuBody, nullptr},
        {tourKeys({"hub-websites"}), websitesTitle, websitesBody, nullptr},
        {tourKeys({"hub-offers"}), offersTitle, offersBody, nullptr},
        {tourKeys({"hub-qr", "hub-more"}), qrTitle, qrBody, nullptr},
        {tourKeys({"tab-chat", "nav-chat"}), chatTitle, chatBody, chatElsewhere},
        {tourKeys({"tab-settings", "nav-settings", "frame-settings"}), settingsTitle, settingsBody,
         settingsElsewhere},
        {tourKeys({"hub-help", "hub-more"}), helpTitle, helpBody, nullptr},
    };
    return steps;
}

namespace tour_words {

// The index counts from zero and is shown from one: index 2 with count 8 gives "3 of 8". Neither
// value is checked against the other.
QString counter(const QString& wording, int index, int count) {
    // As the hub's own counters: in a right-to-left line the numbers need no marks between Persian words.
    const QString english = QStringLiteral("%1 of %2").arg(index + 1).arg(count);
    // Both lines are built with Western digits; Persian digits have to come from inWording, which
    // also picks the language.
    const QString persian = QStringLiteral("%1 از %2").arg(index + 1).arg(count);
    return inWording(wording, persian, english);
}

QString skip(const QString& wording) {
    return tour_texts::skipWords(wording);
}

QString next(const QString& wording) {
    return tour_texts::nextWords(wording);
}

QString done(const QString& wording) {
    return tour_texts::doneWords(wording);
}

} // namespace tour_words

} // namespace brenvik
