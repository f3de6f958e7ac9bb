/*
 * Holds the fixed language data that the reply-language code searches: the words that name a
 * language in several tongues, the English name for a code, and the keys of the two patterns made
 * for a word. A caller's line is searched for the table's words in table order, and each word
 * found is then checked through the patterns that the key functions name. The table and the names
 * are built on first use and stay unchanged, so the reference to the table can be kept.
 */
#include "harlune_engine/caller/language_words.h"

#include <QHash>

namespace harlune {

// Words must be in lower case, since the line they are compared with is lowered first. Accents are
// not folded, which is why both "español" and "espanol" are listed.
const std::vector<LanguageWords>& languageWords() {
    // The order of the languages matters: a line that asks with both "english" and "french" gives
    // "en" wherever the words stand in it, because "en" comes first here. The order of words
    // within one language does not change the result, as each of them yields the same code.
    static const std::vector<LanguageWords> table{
        {QStringLiteral("en"),
         {QStringLiteral("english"), QStringLiteral("انگلیسی"), QStringLiteral("inglés"),
          QStringLiteral("ingles"), QStringLiteral("anglais"), QStringLiteral("englisch"),
          QStringLiteral("الإنجليزية"), QStringLiteral("الانجليزية"), QStringLiteral("ingilizce"),
          QStringLiteral("inglese"), QStringLiteral("inglês")}},
        {QStringLiteral("fa"),
         {QStringLiteral("persian"), QStringLiteral("farsi"), QStringLiteral("فارسی"),
          QStringLiteral("پارسی"), QStringLiteral("الفارسية"), QStringLiteral("persa"),
          QStringLiteral("persan"), QStringLiteral("persisch"), QStringLiteral("farsça")}},
        {QStringLiteral("ar"),
         {QStringLiteral("arabic"), QStringLiteral("عربی"), QStringLiteral("عربي"), QStringLiteral("العربية"),
          QStringLiteral("árabe"), QStringLiteral("arabe"), QStringLiteral("arabisch"),
          QStringLiteral("arapça")}},
        {QStringLiteral("es"),
         {QStringLiteral("spanish"), QStringLiteral("español"), QStringLiteral("espanol"),
          QStringLiteral("castellano"), QStringLiteral("اسپانیایی"), QStringLiteral("espagnol"),
          QStringLiteral("spanisch"), QStringLiteral("الإسبانية"), QStringLiteral("ispanyolca")}},
        {QStringLiteral("fr"),
         {QStringLiteral("french"), QStringLiteral("français"), QStringLiteral("francais"),
          QStringLiteral("فرانسوی"), QStringLiteral("francés"), QStringLiteral("französisch"),
          QStringLiteral("الفرنسية"), QStringLiteral("fransızca")}},
        {QStringLiteral("de"),
         {QStringLiteral("german"), QStringLiteral("deutsch"), QStringLiteral("آلمانی"),
          QStringLiteral("alemán"), QStringLiteral("allemand"), QStringLiteral("الألمانية"),
          QStringLiteral("almanca")}},
        {QStringLiteral("it"),
         {QStringLiteral("italian"), QStringLiteral("italiano"), QStringLiteral("ایتالیایی"),
          QStringLiteral("italien"), QStringLiteral("italienisch")}},
        {QStringLiteral("pt"),
         {QStringLiteral("portuguese"), QStringLiteral("português"), QStringLiteral("portugues"),
          QStringLiteral("پرتغالی"), QStringLiteral("portugais")}},
        {QStringLiteral("tr"),
         {QStringLiteral("turkish"), QStringLiteral("türkçe"), QStringLiteral("turkce"),
          QStringLiteral("ترکی"), QStringLiteral("turco"), QStringLiteral("turc"), QStringLiteral("türkisch"),
          QStringLiteral("التركية")}},
        {QStringLiteral("ur"), {QStringLiteral("urdu"), QStringLiteral("اردو"), QStringLiteral("اُردو")}},
        {QStringLiteral("hi"),
         {QStringLiteral("hindi"), QStringLiteral("هندی"), QStringLiteral("हिंदी"), QStringLiteral("हिन्दी")}},
        {QStringLiteral("ru"),
         {QStringLiteral("russian"), QStringLiteral("русский"), QStringLiteral("روسی"),
          QStringLiteral("ruso"), QStringLiteral("russe")}},
        {QStringLiteral("zh"),
         {QStringLiteral("chinese"), QStringLiteral("mandarin"), QStringLiteral("中文"),
          QStringLiteral("普通话"), QStringLiteral("چینی")}},
        {QStringLiteral("ja"),
         {QStringLiteral("japanese"), QStringLiteral("日本語"), QStringLiteral("ژاپنی")}},
        {QStringLiteral("nl"),
         {QStringLiteral("dutch"), QStringLiteral("nederlands"), QStringLiteral("هلندی")}},
        {QStringLiteral("pl"),
         {QStringLiteral("polish"), QStringLiteral("polski"), QStringLiteral("لهستانی")}},
    };
    return table;
}

QString languageName(const QString& code) {
    // Kept apart from the word table, so a code may have a name here without having words there,
    // as "ko" and "uk" do.
    static const QHash<QString, QString> names{
        {"en", "English"}, {"fa", "Persian"}, {"ar", "Arabic"},    {"de", "German"},     {"es", "Spanish"},
        {"fr", "French"},  {"it", "Italian"}, {"nl", "Dutch"},     {"pt", "Portuguese"}, {"ru", "Russian"},
        {"tr", "Turkish"}, {"zh", "Chinese"}, {"ja", "Japanese"},  {"ko", "Korean"},     {"hi", "Hindi"},
        {"ur", "Urdu"},    {"pl", "Polish"},  {"uk", "Ukrainian"},
    };
    // An unlisted code gives a null string, which isEmpty() reports as empty.
    return names.value(code);
}

// The key is a prefix plus the exact word, for example "askedLanguage.word:persa". Finding a word
// as a substring is not enough, since "persan" contains "persa"; the pattern under this key
// settles whether it stands alone.
QString languageWordPattern(const QString& word) {
    return QStringLiteral("askedLanguage.word:") + word;
}

// A match under this key rules the word out as a language request, so the two prefixes must stay
// distinct.
QString cuisineWordPattern(const QString& word) {
    return QStringLiteral("askedLanguage.cuisine:") + word;
}

} // namespace harlune
