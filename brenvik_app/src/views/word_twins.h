#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>

namespace brenvik {

/** @brief One text in English and in Persian. */
struct WordTwin {
    const char16_t* english;
    const char16_t* persian;
};

/** @brief The texts of a page by name. */
using WordTable = QHash<QString, WordTwin>;

/** @brief A table whose names are the English texts themselves (pages that look their words up by the English
 * text). */
WordTable englishKeyedTable(std::initializer_list<WordTwin> twins);

/** @brief The named text in the wording (see inWording); a name the table lacks comes back as it is. */
QString twinText(const WordTable& table, const QString& name, const QString& wording);
/** @brief As above, but a name the table lacks gives `unknown`. */
QString twinText(const WordTable& table, const QString& name, const QString& wording, const QString& unknown);

/** @brief Every text of the table in the wording, by name. */
QVariantMap twinWords(const WordTable& table, const QString& wording);
/** @brief The named texts in the wording, by name; a name the table lacks maps to itself. */
QVariantMap twinWords(const WordTable& table, const QStringList& names, const QString& wording);

/** @brief A number, handle, e-mail address or host put into a sentence of the wording ("en", "fa",
 * "faDigits"). In Persian its digits become Persian (persianDigits, which keeps links, e-mail addresses and
 * phone numbers Latin) and it is held left to right between U+2066 and U+2069, so the sentence around it
 * cannot reorder it; otherwise the value's plain text. */
QString isolatedNumber(const QString& wording, const QVariant& value);

} // namespace brenvik
