/*
 * Holds the English and Persian texts of the stamp card editor and finds them by name. The editor
 * state asks for single texts while it builds titles, choices and error messages, and passes the
 * full map on through its own words(). Both ways read the same table, so a text changed here
 * changes in both.
 */
#include "brenvik_app/src/rewards/rewards_editor_words.h"

#include "brenvik_app/src/views/word_twins.h"

namespace brenvik::rewards_editor_words {
namespace {

// The names item, items, group, category and menu are also the scope values of a card: the
// editor's scopeChoices looks up each label with the scope itself. Renaming one of these rows
// would therefore show the bare scope value as its label. Long texts are adjacent literals that
// the compiler joins with nothing between them, so the space at the end of a piece belongs to the
// sentence.
const WordTable& rewardsEditorTable() {
    static const WordTable table{
        {QStringLiteral("titleNew"), {u"New stamp card", u"کارت مهر تازه"}},
        {QStringLiteral("titleEdit"), {u"Edit stamp card", u"ویرایش کارت مهر"}},
        {QStringLiteral("funding"),
         {u"You fund each free item. Brenvik shows the offer; only Brenvik sends offers to customers. New "
          u"cards start paused.",
          u"هزینهٔ هر قلم رایگان با شماست. برنویک پیشنهاد را نشان می\u200Cدهد؛ فقط برنویک برای مشتریان "
          u"پیشنهاد می\u200Cفرستد. کارت\u200Cهای تازه متوقف شروع می\u200Cشوند."}},
        {QStringLiteral("restaurant"), {u"Restaurant", u"رستوران"}},
        {QStringLiteral("cardName"), {u"Card name", u"نام کارت"}},
        {QStringLiteral("scopeLabel"), {u"Stamps apply to", u"مهرها برای"}},
        {QStringLiteral("item"), {u"One item", u"یک قلم"}},
        {QStringLiteral("items"), {u"A set of items", u"چند قلم"}},
        {QStringLiteral("group"), {u"A named group of items", u"گروهی نامدار از اقلام"}},
        {QStringLiteral("category"), {u"A category", u"یک دسته"}},
        {QStringLiteral("menu"), {u"Whole menu", u"همهٔ منو"}},
        {QStringLiteral("chooseCategories"), {u"Choose categories", u"انتخاب دسته\u200Cها"}},
        {QStringLiteral("chooseEarning"), {u"Choose earning dishes", u"انتخاب غذاهای مهردار"}},
        {QStringLiteral("threshold"), {u"Buy this many (2–100)", u"تعداد خرید (۲ تا ۱۰۰)"}},
        {QStringLiteral("getOneFree"), {u"Get one free", u"یکی رایگان"}},
        {QStringLiteral("limit"), {u"Most free items per customer", u"بیشترین اقلام رایگان برای هر مشتری"}},
        {QStringLiteral("limitHelp"), {u"Blank: no limit", u"خالی: بدون محدودیت"}},
        {QStringLiteral("starts"), {u"Starts", u"شروع"}},
        {QStringLiteral("ends"), {u"Ends", u"پایان"}},
        {QStringLiteral("noEndDate"), {u"No end date", u"بدون تاریخ پایان"}},
        {QStringLiteral("removeEnd"), {u"Remove the end date", u"حذف تاریخ پایان"}},
        {QStringLiteral("activeLabel"), {u"Card active", u"کارت فعال"}},
        {QStringLiteral("editNote"),
         {u"After a card has stamps, pause it and create a new card to change earning conditions.",
          u"وقتی کارتی مهر گرفت، برای تغییر شرایط مهرگیری آن را متوقف کنید و کارت تازه\u200Cای بسازید."}},
        {QStringLiteral("save"), {u"Save card", u"ذخیرهٔ کارت"}},
        {QStringLiteral("everyNotWhole"),
         {u"Enter a whole number of items to buy.", u"تعداد خرید را با یک عدد صحیح وارد کنید."}},
        {QStringLiteral("maximumNotWhole"),
         {u"Enter a whole number of free items per customer, or leave it blank.",
          u"بیشترین اقلام رایگان هر مشتری را با یک عدد صحیح وارد کنید یا خالی بگذارید."}},
        {QStringLiteral("notReady"),
         {u"The card cannot be saved from this page.", u"این کارت از این صفحه ذخیره نمی\u200Cشود."}},
        {QStringLiteral("previousMonth"), {u"Previous month", u"ماه قبل"}},
        {QStringLiteral("nextMonth"), {u"Next month", u"ماه بعد"}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
    };
    return table;
}

} // namespace

// An unknown name comes back as itself instead of failing, so a misspelt name shows up on the page
// as its key.
QString word(const QString& wording, const QString& name) {
    return twinText(rewardsEditorTable(), name, wording);
}

// The map is made for one wording; after a change of wording it has to be asked for again.
QVariantMap words(const QString& wording) {
    return twinWords(rewardsEditorTable(), wording);
}

} // namespace brenvik::rewards_editor_words
