/*
 * Holds the settings texts as English and Persian pairs and builds the role line and relative
 * times from them. Lookups by name go through twin(), which hands both languages to inWording() to
 * choose from. A name that is not in the table comes back as the text itself, so a mistyped key
 * shows on screen instead of failing. The table is fixed once built, and callers get fresh strings
 * or maps.
 */
#include "brenvik_app/src/cloud/account/settings/settings_words.h"

#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_workspace.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QHash>

namespace brenvik {

namespace {

// Both pointers refer to string literals, which live as long as the program, so nothing here is
// owned or freed.
struct SettingsTwin {
    const char16_t* english;
    const char16_t* persian;
};

// The table is built on the first call and shared from then on. Keys are matched as plain strings
// at run time, so renaming one breaks its users without a compile error. Some texts are fragments
// whose edge spaces matter: "yourRole" ends with a space because the role follows it, and
// "asksAgain" begins with one because it follows a device's title.
const QHash<QString, SettingsTwin>& words() {
    static const QHash<QString, SettingsTwin> table = {
        // The Settings page.
        {"tab.general", {u"General", u"عمومی"}},
        {"tab.account", {u"Account", u"حساب"}},
        {"tab.team", {u"Team", u"تیم"}},
        {"tab.billing", {u"Plan & billing", u"طرح و صورت‌حساب"}},
        {"tab.payments", {u"Get paid online", u"دریافت آنلاین"}},
        {"tab.transactions", {u"Transactions", u"تراکنش‌ها"}},
        {"tab.ai", {u"AI and your data", u"هوش مصنوعی و داده‌های شما"}},
        {"tab.numbers", {u"Phone numbers", u"شماره‌های تلفن"}},
        {"tab.backups", {u"Backups", u"پشتیبان‌ها"}},
        {"tab.sales", {u"Sales summary", u"خلاصهٔ فروش"}},
        {"settingsPage", {u"Settings page", u"صفحهٔ تنظیمات"}},
        {"salesSubtitle",
         {u"Last week’s sales in short, and the same by email every Monday if you like.",
          u"خلاصهٔ فروش هفتهٔ گذشته، و اگر بخواهید همین را هر دوشنبه با ایمیل."}},
        // The account page.
        {"accountTitle", {u"Account", u"حساب"}},
        {"accountSubtitle",
         {u"Your Brenvik sign-in and workspace.",
          u"ورود شما به برنویک و فضای کاری‌تان."}},
        {"connectorsTitle", {u"Connectors", u"اتصال‌ها"}},
        {"connectorsSubtitle",
         {u"Use Brenvik Business from ChatGPT, Claude and other AI",
          u"استفاده از برنویک بیزنس در ChatGPT، Claude و دیگر دستیارهای هوش مصنوعی"}},
        {"staffTipsTitle", {u"Your staff tip records", u"سوابق انعام شما"}},
        {"staffTipsSubtitle",
         {u"Allocations and payments, including former workplaces",
          u"سهم‌ها و پرداخت‌ها، شامل محل‌های کار قبلی"}},
        {"workspace", {u"Workspace", u"فضای کاری"}},
        {"yourRole", {u"Your role: ", u"نقش شما: "}},
        {"invitationsSubtitle",
         {u"Businesses that invited you to join their team.",
          u"کسب‌وکارهایی که شما را به تیمشان دعوت کرده‌اند."}},
        {"show", {u"Show", u"نمایش"}},
        {"createOwn", {u"Create my own business", u"ساخت کسب‌وکار خودم"}},
        {"createOwnSubtitle",
         {u"Run a business of your own on Brenvik too, with the same sign-in.",
          u"با همین ورود، کسب‌وکار خودتان را هم در برنویک اداره "
          u"کنید."}},
        {"create", {u"Create", u"ساختن"}},
        {"signOut", {u"Sign out", u"خروج"}},
        {"signOutSubtitle",
         {u"Sign out of Brenvik on this device (ordering food too).",
          u"خروج از برنویک در این دستگاه (سفارش غذا هم)."}},
        {"privacy", {u"Privacy", u"حریم خصوصی"}},
        {"deleteAccount", {u"Delete account", u"حذف حساب"}},
        {"supportQuestion", {u"Questions about your account? ", u"پرسشی دربارهٔ حسابتان دارید؟ "}},
        // The trusted devices panel.
        {"trustedTitle", {u"Trusted devices", u"دستگاه‌های مورد اعتماد"}},
        {"saving", {u"Saving…", u"در حال ذخیره…"}},
        {"trustedExplain",
         {u"These sign in without the code from your authenticator app, until 30 days after their last "
          u"sign-in, a password or two-step change, or you remove them. Payouts, your password and other "
          u"important changes still ask for a code.",
          u"این دستگاه‌ها بدون کد برنامهٔ رمزساز وارد "
          u"می‌شوند، تا ۳۰ روز پس از آخرین ورودشان، تغییر رمز "
          u"عبور یا تأیید دومرحله‌ای، یا تا وقتی حذفشان کنید. "
          u"تسویه‌ها، رمز عبور و دیگر تغییرات مهم همچنان کد "
          u"می‌خواهند."}},
        {"tryAgain", {u"Try again", u"دوباره تلاش کنید"}},
        {"noneYet",
         {u"None yet. Tick “Trust this device” when you enter a code to sign in.",
          u"هنوز هیچ‌کدام. هنگام واردکردن کد ورود، «به این "
          u"دستگاه اعتماد کن» را علامت بزنید."}},
        {"aDevice", {u"A device", u"یک دستگاه"}},
        {"remove", {u"Remove", u"حذف"}},
        {"removeAll", {u"Remove all", u"حذف همه"}},
        {"signOutEverywhere", {u"Sign out everywhere", u"خروج از همه‌جا"}},
        {"lastSignedIn", {u"Last signed in ", u"آخرین ورود "}},
        {"trustedSince", {u"Trusted ", u"مورد اعتماد از "}},
        {"until", {u"until ", u"تا "}},
        {"noneTrusted",
         {u"No device is trusted now: each asks for the code.",
          u"اکنون به هیچ دستگاهی اعتماد نمی‌شود: هر کدام کد "
          u"می‌خواهد."}},
        {"asksAgain", {u" asks for the code again.", u" دوباره کد می‌خواهد."}},
        {"everywhereTitle", {u"Sign out everywhere?", u"از همه‌جا خارج می‌شوید؟"}},
        {"everywhereBody",
         {u"Every phone, computer and browser signed in to your account is signed out, this one too, and "
          u"none is trusted any more: each asks for your password and code again.",
          u"هر تلفن، رایانه و مرورگری که با حساب شما وارد شده، "
          u"همین یکی هم، خارج می‌شود و دیگر به هیچ‌کدام "
          u"اعتماد نمی‌شود: هر کدام دوباره رمز عبور و کد شما "
          u"را می‌خواهد."}},
        {"cancel", {u"Cancel", u"انصراف"}},
        {"justNow", {u"just now", u"همین حالا"}},
        {"yesterday", {u"yesterday", u"دیروز"}},
        {"anHourAgo", {u"an hour ago", u"یک ساعت پیش"}},
    };
    return table;
}

QString twin(const QString& name, const QString& wording) {
    const auto found = words().constFind(name);
    if (found == words().constEnd())
        return name;
    // The Persian text goes before the English one, the reverse of the struct's order. Both are
    // QStrings, so swapping them would still compile.
    return inWording(wording, QString::fromUtf16(found->persian), QString::fromUtf16(found->english));
}

struct RoleTwin {
    const char16_t* key;
    const char16_t* persian;
};

// Only Persian needs these tables, as the English labels come from the onboarding functions. Keys
// must match the sent role exactly, including case.
constexpr RoleTwin kPersianRoles[] = {{u"owner", u"صاحب کسب‌وکار"},
                                      {u"admin", u"مدیر"},
                                      {u"member", u"کارکنان"},
                                      {u"viewer", u"مشاهده‌گر"}};
constexpr RoleTwin kPersianSections[] = {
    {u"kitchen", u"آشپزخانه"}, {u"counter", u"صندوق"}, {u"waiter", u"سالن"}, {u"driver", u"پیک"}};

// Taking the array by reference lets the compiler deduce its length, so a row can be added without
// changing a count. A key with no row is returned unchanged.
template <size_t N>
QString persianOf(const RoleTwin (&table)[N], const QString& key) {
    for (const RoleTwin& entry : table) {
        if (key == QStringView(entry.key))
            return QString::fromUtf16(entry.persian);
    }
    return key;
}

// A count in a sentence: "3 days ago" in English, "۳ روز پیش" under the Persian-digits wording.
QString countedAgo(qint64 count, const char16_t* englishUnit, const char16_t* persianUnit,
                   const QString& wording) {
    // agoText() comes here only with counts of two or more, which is why the English unit can
    // always be plural.
    const QString number = QString::number(count);
    return inWording(wording, number + u' ' + QString::fromUtf16(persianUnit) + QStringLiteral(" پیش"),
                     number + u' ' + QString::fromUtf16(englishUnit) + QStringLiteral(" ago"));
}

} // namespace

QString settingsWord(const QString& name, const QString& wording) {
    return twin(name, wording);
}

// The whole map is built again on each call, in the wording given, so a change of wording needs a
// new read and no clearing of a cache.
QVariantMap settingsWords(const QString& wording) {
    QVariantMap all;
    for (auto it = words().constBegin(); it != words().constEnd(); ++it)
        all.insert(it.key(), twin(it.key(), wording));
    return all;
}

QString settingsTabLabel(const QString& tab, const QString& wording) {
    // An unknown tab comes back with its prefix: "other" gives "tab.other", not "other".
    return twin(QStringLiteral("tab.") + tab, wording);
}

QString settingsListSeparator(const QString& wording) {
    return persianWording(wording) ? QStringLiteral("،") : QStringLiteral("·");
}

QString accountRoleLine(const QString& role, const std::optional<QString>& section, const QString& wording) {
    const bool persian = persianWording(wording);
    QString line = persian ? persianOf(kPersianRoles, role) : onboardingRoleLabel(role);
    // Only an absent section is left out along with its separator. In Persian, the role "admin"
    // with the section "kitchen" gives "مدیر ، آشپزخانه".
    if (section)
        line += u' ' + settingsListSeparator(wording) + u' ' +
                (persian ? persianOf(kPersianSections, *section) : workspaceSectionLabel(*section));
    // The line is already in the right language, so the same text is given for both choices; the
    // call is left with just the treatment inWording() gives a text for the wording.
    return inWording(wording, line, line);
}

// Each unit is cut down to a whole number, never rounded up. 119 seconds is 1 minute and reads
// "just now"; 120 seconds reads "2 minutes ago"; 7199 seconds is 119 minutes, so 1 hour, and reads
// "an hour ago".
QString agoText(const QDateTime& then, const QDateTime& now, const QString& wording) {
    const qint64 seconds = then.secsTo(now);
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    // A `then` later than `now` gives a negative count and also ends here, so clocks that disagree
    // do not produce a negative age.
    if (minutes < 2)
        return twin(QStringLiteral("justNow"), wording);
    if (hours < 1)
        return countedAgo(minutes, u"minutes", u"دقیقه", wording);
    // Days are tested before hours, or 30 hours would read "30 hours ago". "Yesterday" means 24 to
    // 47 whole hours, not the previous calendar date: 23 hours ago stays in hours even if midnight
    // has passed.
    if (days >= 1)
        return days == 1 ? twin(QStringLiteral("yesterday"), wording)
                         : countedAgo(days, u"days", u"روز", wording);
    return hours == 1 ? twin(QStringLiteral("anHourAgo"), wording)
                      : countedAgo(hours, u"hours", u"ساعت", wording);
}

} // namespace brenvik
