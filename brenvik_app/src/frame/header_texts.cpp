/*
 * Builds the texts around the account header from one table of named English and Persian words.
 * Single words go through headerWord, while composed lines join unconverted Persian pieces and
 * convert the digits once at the end. Names and e-mails are wrapped in protected spans before that
 * step, so the wrapping must happen before persianIn runs. The QML singleton exposes the word
 * lookup, the avatar address check and the side colour to the views.
 */
#include "brenvik_app/src/frame/header_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/frame/app_side.h"

#include <QTextBoundaryFinder>

namespace brenvik {
namespace {

// The table is built on the first call and shared by later ones.
const WordTable& words() {
    static const WordTable table{
        {QStringLiteral("business"), {u"Business", u"کسب\u200cوکار"}},
        {QStringLiteral("notSignedIn"), {u"Not signed in", u"وارد نشده\u200cاید"}},
        {QStringLiteral("menu"), {u"Menu", u"فهرست"}},
        {QStringLiteral("accounts"), {u"Accounts", u"حساب\u200cها"}},
        {QStringLiteral("closeSwitcher"), {u"Close the account switcher", u"بستن فهرست حساب\u200cها"}},
        {QStringLiteral("switchAccount"), {u"Switch account", u"تغییر حساب"}},
        {QStringLiteral("signInAgain"), {u" · sign in again", u" ، دوباره وارد شوید"}},
        {QStringLiteral("inUse"), {u"In use", u"در حال استفاده"}},
        {QStringLiteral("signIn"), {u"Sign in or create account", u"ورود یا ساخت حساب"}},
        {QStringLiteral("signInCaption"),
         {u"Save favourites, track orders, earn rewards",
          u"ذخیره علاقه\u200cمندی\u200cها، پیگیری سفارش\u200cها و دریافت پاداش"}},
        {QStringLiteral("answeringOn"), {u"Answering calls", u"پاسخگوی تماس\u200cها"}},
        {QStringLiteral("answeringOff"), {u"Not answering", u"پاسخ\u200cگویی غیرفعال"}},
        {QStringLiteral("answeringOffLabel"),
         {u"Not answering calls", u"تماس\u200cها پاسخ داده نمی\u200cشوند"}},
        {QStringLiteral("night"), {u"Night mode", u"حالت شب"}},
        {QStringLiteral("nightOn"), {u"Night mode on", u"حالت شب فعال"}},
        {QStringLiteral("nightOff"), {u"Night mode off", u"حالت شب غیرفعال"}},
        {QStringLiteral("menuHold"),
         {u" · menu (hold: previous account)", u" ، فهرست (نگه دارید: حساب قبلی)"}},
    };
    return table;
}

bool persian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// The Persian text, through the digit conversion in the Persian-digit wording.
QString persianIn(const QString& text, const QString& wording) {
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// A value that must reach the screen as it is: marked as a protected span where digits are converted.
QString kept(const QString& value, const QString& wording) {
    return wording == u"faDigits" ? spanOpen + value + spanClose : value;
}

QString fixed(const char* name, const QString& wording) {
    return headerWord(QString::fromLatin1(name), wording);
}

// The Persian form of a fixed text, unconverted: composed texts convert once, as a whole.
QString persianWord(const char* name) {
    // Asking for "fa" even under "faDigits" is what leaves the digits alone, so persianIn does not
    // meet text that was already converted.
    return headerWord(QString::fromLatin1(name), QStringLiteral("fa"));
}

} // namespace

QString headerWord(const QString& name, const QString& wording) {
    // Plain "fa" is read straight from the table, so the text comes back exactly as written there;
    // the other wordings go through wordIn.
    if (wording == u"fa") {
        const auto found = words().constFind(name);
        return found == words().cend() ? name : QString::fromUtf16(found->fa);
    }
    return wordIn(words(), name, wording == u"faDigits" ? QStringLiteral("fa") : QStringLiteral("en"));
}

QString accountHeaderLabel(const std::optional<QString>& displayName, const QString& placeText, bool expanded,
                           const QString& wording) {
    const char* action = expanded ? "closeSwitcher" : "switchAccount";
    // In English, the name Sara with the place Cafe and a collapsed header gives "Sara, Cafe.
    // Switch account".
    if (!persian(wording)) {
        const QString who = displayName ? *displayName : fixed("accounts", wording);
        return who + QStringLiteral(", ") + placeText + QStringLiteral(". ") + fixed(action, wording);
    }
    // Only the display name is protected. The place text joins the line unmarked, so its digits
    // are converted under "faDigits".
    const QString who = displayName ? kept(*displayName, wording) : persianWord("accounts");
    return persianIn(who + QStringLiteral("، ") + placeText + QStringLiteral(". ") + persianWord(action),
                     wording);
}

QString accountEmailLine(const QString& email, bool signedIn, const QString& wording) {
    // With a live session the e-mail goes out bare in every wording: no conversion runs on it, so
    // it needs no span marks.
    if (signedIn)
        return email;
    if (!persian(wording))
        return email + fixed("signInAgain", wording);
    return persianIn(kept(email, wording) + persianWord("signInAgain"), wording);
}

QString menuButtonTooltip(const std::optional<QString>& displayName, const QString& wording) {
    if (!displayName)
        return fixed("menu", wording);
    if (!persian(wording))
        return *displayName + fixed("menuHold", wording);
    return persianIn(kept(*displayName, wording) + persianWord("menuHold"), wording);
}

QString avatarInitial(const QString& displayName) {
    if (displayName.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, displayName);
    // A grapheme may take several UTF-16 units, as an emoji or a letter with a combining mark
    // does, so cutting after one unit could split it. If no boundary is found the result is -1 and
    // the whole name is used.
    const qsizetype end = graphemes.toNextBoundary();
    return displayName.left(end > 0 ? end : displayName.size()).toUpper();
}

QString FrameHeaderTexts::text(const QString& name, const QString& wording) {
    return headerWord(name, wording);
}

QString FrameHeaderTexts::safeAvatarAddress(const QString& address) {
    // The address is wrapped as a JSON string for the check, and a refusal becomes an empty
    // string, which QML can test easily.
    return safeAvatarUrl(Json(platform::toStdString(address))).value_or(QString());
}

QColor FrameHeaderTexts::sideColour(const QString& side, bool dark) {
    // Any side other than the exact text "customer", an empty one included, gets the business
    // colour.
    const AppSide which = side == u"customer" ? AppSide::customer : AppSide::business;
    return sideAccent(which, dark).accentPrimary;
}

} // namespace brenvik

#include "moc_header_texts.cpp"
