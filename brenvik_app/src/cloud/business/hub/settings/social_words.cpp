/*
 * Supplies a social panel's texts in English and Persian. Fixed texts sit in one table read by
 * word() and words(), while sentences that contain a network's name or a handle are put together
 * by a function each. Those functions build both languages on every call and let inWording() pick
 * one, so a change to a sentence has to be made in both.
 */
#include "brenvik_app/src/cloud/business/hub/settings/social_words.h"

#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik::social_words {

namespace {

// The table lists English before Persian, while inWording() below takes Persian before English.
// Keep this in mind when moving a text between the two, because a swapped pair still compiles.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("add"), {u"Add", u"افزودن"}},
        {QStringLiteral("save"), {u"Save", u"ذخیره"}},
        {QStringLiteral("remove"), {u"Remove", u"حذف"}},
        {QStringLiteral("preview"),
         {u"What customers see on your page:",
          u"آنچه مشتریان در صفحهٔ شما می‌بینند:"}},
        {QStringLiteral("noPosts"),
         {u"No posts to show yet. Once you post, they show on your page.",
          u"هنوز پستی برای نمایش نیست. وقتی پست بگذارید، در صفحهٔ شما نشان داده "
          u"می‌شود."}},
        {QStringLiteral("badUsername"),
         {u"Write your username as it shows on your profile: letters, numbers, full stops and underscores.",
          u"نام کاربری را همان‌طور که در پروفایلتان هست بنویسید: "
          u"حروف "
          u"انگلیسی، "
          u"عدد، "
          u"نقطه "
          u"و "
          u"زیرخط."}},
        // A link is taken only from Instagram's own site.
        {QStringLiteral("notInstagramLink"),
         {u"That link isn’t an Instagram profile. Paste the link from instagram.com, or just write your "
          u"username.",
          u"این پیوند، پروفایل اینستاگرام نیست. پیوند را از سایت اینستاگرام بچسبانید یا فقط نام کاربری را "
          u"بنویسید."}},
        {QStringLiteral("profile"), {u"Profile", u"پروفایل"}},
        {QStringLiteral("hint"), {u"yourplace", u"yourplace"}},
    };
    return words;
}

// Gives the value in the form it needs inside a sentence of this wording. In right-to-left text
// the "@" of a handle takes the direction of the text around it and can be drawn on the wrong side
// of the name.
QString isolated(const QString& wording, const QString& value) {
    return isolatedNumber(wording, value);
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

// The name is dropped into the middle of the sentence: with "Instagram" the English one ends "(in
// Instagram: Settings → Account type and tools → Switch to professional account)." The Persian
// arrows point left to follow the reading direction. The menu steps are fixed text and do not
// change with the name.
QString explanation(const QString& wording, const QString& name) {
    return inWording(
        wording,
        QStringLiteral(
            "آخرین پست‌ها و ریلزهای شما در صفحهٔ برنویک نشان "
            "داده "
            "می‌شوند. "
            "فقط "
            "نام "
            "کاربری را اضافه کنید؛ ورود لازم نیست. حساب باید عمومی و از نوع "
            "کسب‌وکار "
            "یا "
            "تولیدکنندهٔ محتوا باشد (در ") +
            name +
            QStringLiteral(": تنظیمات ← نوع حساب و ابزارها ← تغییر به حساب "
                           "حرفه‌ای)."),
        QStringLiteral("Your latest posts and reels show on your Brenvik page. Just add your username: "
                       "no sign-in needed. It must be a public business or creator account (in ") +
            name + QStringLiteral(": Settings → Account type and tools → Switch to professional account)."));
}

// The name stands last in Persian and first in English, as in "Instagram username". That is why
// these sentences are joined per language and not from one shared pattern. An empty name leaves a
// bare leading space in English.
QString fieldLabel(const QString& wording, const QString& name) {
    return inWording(wording, QStringLiteral("نام کاربری ") + name, name + QStringLiteral(" username"));
}

// Expects the handle with its "@", as SocialPanelState::handle() gives it. The pieces around it
// carry their own spaces, except that the English text goes on with a comma straight after the
// handle.
QString notFound(const QString& wording, const QString& name, const QString& handle) {
    const QString shown = isolated(wording, handle);
    return inWording(
        wording,
        name +
            QStringLiteral(
                " حساب عمومی کسب‌وکار یا تولیدکنندهٔ محتوایی با "
                "نام ") +
            shown +
            QStringLiteral(
                " پیدا نمی‌کند، پس چیزی در صفحهٔ شما نشان داده "
                "نمی‌شود. "
                "نام "
                "را "
                "بررسی "
                "کنید "
                "و مطمئن شوید حساب حرفه‌ای است و خصوصی نیست."),
        name + QStringLiteral(" can’t find a public business or creator account ") + shown +
            QStringLiteral(", so nothing shows on your page. Check the name, and that the account is "
                           "professional and not private."));
}

// Takes no handle, unlike notFound(), because the trouble here lies with the network and there is
// nothing for the user to correct.
QString unreachable(const QString& wording, const QString& name) {
    return inWording(
        wording,
        QStringLiteral("الان به ") + name +
            QStringLiteral(
                " دسترسی نیست. به‌محض پاسخ دادنش، پست‌هایتان در "
                "صفحه "
                "نشان "
                "داده "
                "می‌شوند."),
        name + QStringLiteral(" can’t be reached right now. Your posts show on your page as soon as it "
                              "answers."));
}

// Used with removeBody() as the two texts of one confirmation: this one asks, the other tells what
// follows from a yes.
QString removeTitle(const QString& wording, const QString& name) {
    return inWording(wording, name + QStringLiteral(" حذف شود؟"), QStringLiteral("Remove ") + name + u'?');
}

QString removeBody(const QString& wording, const QString& name) {
    return inWording(
        wording,
        QStringLiteral("پست‌های ") + name +
            QStringLiteral(
                " شما دیگر در صفحهٔ برنویک نشان داده نمی‌شوند. هر "
                "وقت "
                "بخواهید "
                "می‌توانید "
                "نام "
                "کاربری را دوباره اضافه کنید."),
        QStringLiteral("Your ") + name +
            QStringLiteral(" posts stop showing on your Brenvik page. You can add your username again "
                           "any time."));
}

// Takes the network's code, not its display name, so it also works before an account is loaded.
QString onNetwork(const QString& wording, const QString& network) {
    // Raises the first letter and leaves the rest: "instagram" becomes "Instagram" and the English
    // result is "on Instagram". An empty code stays empty, since left() and mid() accept short
    // strings.
    const QString named = network.left(1).toUpper() + network.mid(1);
    return inWording(wording, QStringLiteral("در ") + named, QStringLiteral("on ") + named);
}

} // namespace brenvik::social_words
