/*
 * Supplies the home texts for staff sections and business roles: fixed words from one table, plus
 * labels, icons and sentences put together around a business name. Section and role codes double
 * as table names, so sectionLabel and roleLabel pass them straight to word() once they are
 * recognised. Both sentences that carry a business name wrap it with isolatedName.
 */
#include "brenvik_app/src/cloud/pages/home/home_texts.h"

#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik::home_texts {

namespace {

// The names from "kitchen" to "admin" must match the codes that sectionLabel and roleLabel accept;
// renaming one here would lose its label.
const WordTable& table() {
    static const WordTable words = {
        {"sectionText",
         {u"Your screen with the orders for you. New ones arrive as notifications, even with the app closed.",
          u"صفحهٔ شما با سفارش‌هایی که به شما مربوط است. "
          u"سفارش‌های "
          u"تازه "
          u"به‌صورت اعلان می‌رسند، حتی وقتی برنامه بسته است."}},
        {"openSection", {u"Open my section", u"باز کردن بخش من"}},
        {"staffTitle",
         {u"Your team uses Brenvik on the web",
          u"تیم شما برنویک را در وب به کار می‌برد"}},
        {"staffText",
         {u"Open your business website to work with your team. Drivers continue to use Brenvik Delivery.",
          u"برای کار با تیمتان، وب‌سایت کسب‌وکارتان را باز "
          u"کنید. "
          u"رانندگان "
          u"همچنان از \u2068Brenvik Delivery\u2069 استفاده می‌کنند."}},
        {"openWebsite", {u"Open your website", u"باز کردن وب‌سایت شما"}},
        {"signOut", {u"Sign out", u"خروج از حساب"}},
        {"kitchen", {u"Kitchen", u"آشپزخانه"}},
        {"counter", {u"Counter", u"پیشخوان"}},
        {"waiter", {u"Waiting staff", u"گارسون‌ها"}},
        {"driver", {u"Delivery", u"تحویل"}},
        {"owner", {u"Owner", u"مالک"}},
        {"admin", {u"Admin", u"مدیر"}},
    };
    return words;
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

QString sectionLabel(const QString& wording, const QString& section) {
    static const QStringList known{QStringLiteral("kitchen"), QStringLiteral("counter"),
                                   QStringLiteral("waiter"), QStringLiteral("driver")};
    // The list keeps other table names from being taken for sections: "signOut" comes back
    // unchanged and not as "Sign out". A new section needs an entry both here and in the table.
    return known.contains(section) ? word(wording, section) : section;
}

QString sectionIcon(const QString& section) {
    if (section == u"kitchen")
        return QStringLiteral("restaurant");
    if (section == u"counter")
        return QStringLiteral("storefront");
    if (section == u"waiter")
        return QStringLiteral("seat");
    // Covers "driver" and also unknown sections, so a new section shows the delivery icon until it
    // gets a branch above.
    return QStringLiteral("local_shipping");
}

QString sectionCardTitle(const QString& wording, const QString& section, const QString& businessName) {
    return sectionLabel(wording, section) + u' ' + listSeparator(wording) + u' ' + isolatedName(businessName);
}

QString roleLabel(const QString& wording, const QString& role) {
    // Other roles come back as their raw code, which manageText then shows inside its sentence.
    if (role == u"owner" || role == u"admin")
        return word(wording, role);
    return role;
}

QString manageText(const QString& wording, const QString& businessName, const QString& role) {
    const QString name = isolatedName(businessName);
    const QString label = roleLabel(wording, role);
    if (!persianWording(wording))
        return QStringLiteral("Manage ") + name + QStringLiteral(" as ") + label;
    // Only the fixed pieces pass through inWording; the name is joined in between, so digits in it
    // stay as the business wrote them.
    return inWording(wording, QStringLiteral("مدیریت "), {}) + name +
           inWording(wording, QStringLiteral(" به‌عنوان "), {}) + label;
}

QString isolatedName(const QString& name) {
    // U+2068 lets the name take its direction from its own first strong character, and U+2069 ends
    // that. Without the pair, a Latin name in a Persian sentence could reorder the text around it;
    // without the closing mark, the isolation would run on to the end of the paragraph.
    return u'\u2068' + name + u'\u2069';
}

} // namespace brenvik::home_texts
