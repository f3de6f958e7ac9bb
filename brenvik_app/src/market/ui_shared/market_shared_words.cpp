/*
 * Looks up fixed English and Persian texts by name and puts digits into Persian form for the
 * wording. Both functions choose by the wording string, but not alike: the lookup converts digits
 * only for "faDigits", the digit helper for "fa" as well.
 */
#include "brenvik_app/src/market/ui_shared/market_shared_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/views/word_twins.h"

namespace brenvik {
namespace {

const WordTable& marketSharedTable() {
    // Built on the first call and handed out by reference after that, so lookups do not build the
    // texts again.
    static const WordTable table{
        {QStringLiteral("notPicture"),
         {u"Please choose a JPEG or PNG photo.", u"لطفاً عکسی با فرمت JPEG یا PNG انتخاب کنید."}},
        {QStringLiteral("tooBig"),
         {u"That photo is too big. Please choose a smaller one.",
          u"حجم این عکس زیاد است. لطفاً عکس کم\u200Cحجم\u200Cتری انتخاب کنید."}},
        {QStringLiteral("pickFailed"),
         {u"Couldn\u2019t open your photos. Allow Brenvik to use the camera and photos, then try again.",
          u"عکس\u200Cها باز نشدند. اجازهٔ دسترسی برنویک به دوربین و عکس\u200Cها را بدهید و دوباره امتحان "
          u"کنید."}},
        {QStringLiteral("close"), {u"Close", u"بستن"}},
        {QStringLiteral("of"), {u" of ", u" از "}},
        {QStringLiteral("post"), {u"Post", u"پست"}},
        {QStringLiteral("profile"), {u"Profile", u"صفحهٔ پروفایل"}},
        {QStringLiteral("on"), {u"on ", u"در "}},
        {QStringLiteral("choosePhoto"), {u"Choose a photo", u"انتخاب عکس"}},
    };
    return table;
}

} // namespace

QString marketSharedWord(const QString& name, const QString& wording) {
    const QString text = twinText(marketSharedTable(), name, wording);
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// For texts joined from numbers by the caller: "2 از 3" becomes "۲ از ۳" in both Persian wordings
// and stays as it is in "en".
QString marketSharedDigits(const QString& wording, const QString& text) {
    return wording == u"fa" || wording == u"faDigits" ? persianDigits(text) : text;
}

} // namespace brenvik
