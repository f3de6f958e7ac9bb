/*
 * Looks texts up by name and hands the pair found to inWording, which picks the language and
 * digits. The other lookups and both twinWords overloads go through the four-argument twinText, so
 * a change there reaches them all.
 */
#include "brenvik_app/src/views/word_twins.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {

// The table copies the pointers and not the characters, so the texts must outlive it, as string
// literals do. If two twins share an English text, the later one replaces the earlier.
WordTable englishKeyedTable(std::initializer_list<WordTwin> twins) {
    WordTable table;
    for (const WordTwin& twin : twins)
        table.insert(QString::fromUtf16(twin.english), twin);
    return table;
}

QString twinText(const WordTable& table, const QString& name, const QString& wording) {
    return twinText(table, name, wording, name);
}

QString twinText(const WordTable& table, const QString& name, const QString& wording,
                 const QString& unknown) {
    const auto found = table.constFind(name);
    if (found == table.cend())
        return unknown;
    return inWording(wording, QString::fromUtf16(found->persian), QString::fromUtf16(found->english));
}

QVariantMap twinWords(const WordTable& table, const QString& wording) {
    QVariantMap words;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        words.insert(entry.key(), twinText(table, entry.key(), wording));
    return words;
}

QVariantMap twinWords(const WordTable& table, const QStringList& names, const QString& wording) {
    QVariantMap words;
    for (const QString& name : names)
        words.insert(name, twinText(table, name, wording));
    return words;
}

QString isolatedNumber(const QString& wording, const QVariant& value) {
    const QString text = value.toString();
    // Plain "fa" turns the digits here too, unlike in inWording, where only "faDigits" does: 12
    // becomes ۱۲ between the two marks in both.
    if (wording != u"fa" && wording != u"faDigits")
        return text;
    return QChar(0x2066) + persianDigits(text) + QChar(0x2069);
}

} // namespace brenvik
