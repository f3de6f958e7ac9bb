#pragma once

#include <QString>
#include <QStringList>

namespace brenvik {

// The words of the menu import, its drafts and the menu photo list. `wording` is "en", "fa" or "faDigits"
// (Persian with Persian digits).
bool importWordingIsPersian(const QString& wording);

// A fixed text by its English form, with "{name}" places filled from `args` in order ("{n}", "{first}" ...);
// values put in are kept as given, the text around them follows the wording's digits.
QString importWord(const QString& wording, const QString& english, const QStringList& args = {});

// The same for a line whose values come from the menu (sizes, category names): in Persian with Persian
// digits the values' digits follow the wording too.
QString importLine(const QString& wording, const QString& english, const QStringList& args);

// A number in the wording's digits.
QString importNumber(const QString& wording, qint64 value);

// "1 dish" / "{n} dishes" in English, "{n} غذا" in Persian.
QString dishCountWords(const QString& wording, qint64 count);

} // namespace brenvik
