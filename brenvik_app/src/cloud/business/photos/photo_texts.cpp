/*
 * Keeps the photo texts in English and Persian and looks them up by name and wording. A single
 * table serves both lookups: word answers one text for C++ code such as the picker and the jobs
 * bar, while words answers a map that is handed to the QML sheets. The table is built on first use
 * and then shared.
 */
#include "brenvik_app/src/cloud/business/photos/photo_texts.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik::photo_texts {

namespace {

const WordTable& table() {
    static const WordTable words{
        // The question before improving.
        {QStringLiteral("askTitle"), {u"Make it look better with AI?", u"عکس را با هوش مصنوعی بهتر کنیم؟"}},
        {QStringLiteral("askDish"),
         {u"The same dish, photographed like a professional: soft daylight, a clean background, in the same "
          u"style as every place on Brenvik. No words are added.",
          u"همین غذا با نور طبیعی ملایم و پس\u200Cزمینهٔ ساده، مثل یک عکس حرفه\u200Cای و هماهنگ با "
          u"عکس\u200Cهای برنویک. نوشته\u200Cای به عکس اضافه نمی\u200Cشود."}},
        {QStringLiteral("askPlace"),
         {u"The same place, with better light and colour, in the same style as every place on Brenvik. "
          u"Nothing is added or taken away.",
          u"همین فضا با نور و رنگ بهتر، هماهنگ با عکس\u200Cهای برنویک. چیزی اضافه یا حذف نمی\u200Cشود."}},
        {QStringLiteral("askTime"),
         {u"It takes a minute or two: carry on meanwhile (add more dishes, take more photos). You see it "
          u"before it’s used.",
          u"یکی دو دقیقه زمان می\u200Cبرد. در این فاصله به کارتان ادامه دهید؛ غذا یا عکس اضافه کنید. قبل از "
          u"استفاده، نتیجه را می\u200Cبینید."}},
        {QStringLiteral("askSkipNote"),
         {u"Skip for now and keep your photo. You can connect your own ChatGPT or Claude account through AI "
          u"connectors to help with your menu and pictures later.",
          u"فعلاً عکس خودتان را نگه دارید. بعداً می\u200Cتوانید از بخش اتصال هوش مصنوعی، حساب خودتان را برای "
          u"کمک به منو و عکس\u200Cها وصل کنید."}},
        {QStringLiteral("improveYes"), {u"Make it better", u"بهترش کن"}},
        {QStringLiteral("improveNo"), {u"Skip — use my photo", u"فعلاً عکس خودم را استفاده کن"}},
        // The jobs bar and the comparison.
        {QStringLiteral("working"), {u"The AI is making it better…", u"هوش مصنوعی در حال بهبود عکس است…"}},
        {QStringLiteral("ready"), {u"Ready: have a look", u"آماده است؛ نتیجه را ببینید"}},
        {QStringLiteral("see"), {u"See", u"مشاهده"}},
        {QStringLiteral("dismiss"), {u"Dismiss", u"بستن"}},
        {QStringLiteral("improved"), {u"Made better by AI", u"بهبودیافته با هوش مصنوعی"}},
        {QStringLiteral("yours"), {u"Your photo", u"عکس شما"}},
        {QStringLiteral("keep"), {u"Use the AI photo", u"استفاده از عکس بهبودیافته"}},
        {QStringLiteral("drop"), {u"Keep my photo", u"عکس خودم را نگه دار"}},
        {QStringLiteral("dishPhoto"), {u"Dish photo", u"عکس غذا"}},
        // The gallery.
        {QStringLiteral("galleryTitle"), {u"AI picture gallery", u"گالری عکس\u200Cهای هوشمند"}},
        {QStringLiteral("galleryEmpty"),
         {u"Your AI pictures will appear here.",
          u"عکس\u200Cهای ساخته\u200Cشده با هوش مصنوعی اینجا نمایش داده می\u200Cشوند."}},
        {QStringLiteral("gallerySave"), {u"Download / save picture", u"دانلود یا ذخیرهٔ عکس"}},
        // Picking.
        {QStringLiteral("photos"), {u"Photos", u"عکس\u200Cها"}},
        {QStringLiteral("unreadable"),
         {u"That photo couldn’t be read. If it’s in iCloud, open it in Photos first, or choose another one.",
          u"عکس باز نشد. اگر در آیکلود است، اول آن را در برنامهٔ عکس\u200Cها باز کنید یا عکس دیگری انتخاب "
          u"کنید."}},
    };
    return words;
}

} // namespace

QString word(const QString& wording, const QString& name) {
    // The order changes here: this function takes the wording first, twinText the name first. Both
    // are QStrings, so a swap would compile unnoticed.
    return twinText(table(), name, wording);
}

// The sheets get this map once, when they open, in the wording of that moment. The jobs bar offers
// it as a property instead, which QML reads again on wordingChanged.
QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

} // namespace brenvik::photo_texts
