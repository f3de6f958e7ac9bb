#pragma once

#include <QString>
#include <QStringList>

namespace brenvik::section_words {

// The section home's texts by key in the wording ("en", "fa", "faDigits"); Persian digits in "faDigits".
QString word(const QString& wording, const QString& key);
// The text of `key` with %1, %2... filled in order; numbers are given as Latin digits and come back in
// local digits.
QString fill(const QString& wording, const QString& key, const QStringList& values);
// "3 need action" / "1 needs action" and the other parts of the summary line.
QString count(const QString& wording, const QString& key, qint64 n);

} // namespace brenvik::section_words
