/*
 * Translates the side menu's texts by scanning a small table for the exact English form and
 * converting digits last; the QML singleton forwards to the same function.
 */
#include "brenvik_app/src/frame/frame_texts.h"

#include "brenvik_app/l10n/persian_digits.h"

namespace brenvik {

namespace {

struct Text {
    const char16_t* english;
    const char16_t* persian;
};

constexpr Text texts[] = {
    {u"Menu", u"فهرست"},
    {u"Help & support", u"راهنما و پشتیبانی"},
    {u"Settings", u"تنظیمات"},
    {u"Sign out", u"خروج از حساب"},
    {u"App menu", u"فهرست برنامه"},
};

} // namespace

QString frameText(const QString& english, const QString& wording) {
    // The prefix lets both "fa" and "faDigits" through; other wordings, an empty one included, get
    // the input back untouched.
    if (!wording.startsWith(QStringLiteral("fa")))
        return english;
    for (const Text& text : texts) {
        if (english != QStringView(text.english))
            continue;
        const QString persian = QString::fromUtf16(text.persian);
        return wording == QStringLiteral("faDigits") ? persianDigits(persian) : persian;
    }
    return english;
}

QString FrameTexts::text(const QString& english, const QString& wording) {
    return frameText(english, wording);
}

} // namespace brenvik

#include "moc_frame_texts.cpp"
