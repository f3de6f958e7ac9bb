#pragma once

#include <QString>

namespace brenvik {

// The texts of the website text editor and the social links editor by their name in the word table
// ("websiteTextsSave", "socialLinksHint", ...), in the wording "en", "fa" or "faDigits" (Persian with
// Persian digits).
QString websiteTextsWord(const QString& wording, const QString& name);
// The same with "{name}" places filled: `value` goes into "{" + `placeholder` + "}", as given.
QString websiteTextsWordWith(const QString& wording, const QString& name, const QString& placeholder,
                             const QString& value);

// The label of a block type in the section headings and the add-section buttons: "hero", "text",
// "features", "contact" and "gallery" in the wording, any other type as it is.
QString blockTypeLabel(const QString& wording, const QString& type);
// The label of a block field: "title", "text", "button", "image" and "images" in the wording, any other
// name as it is.
QString blockFieldLabel(const QString& wording, const QString& field);

} // namespace brenvik
