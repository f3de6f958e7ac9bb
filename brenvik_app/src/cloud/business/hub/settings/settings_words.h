#pragma once

#include <QString>
#include <QVariantMap>

// The words of the business settings screen in every view wording ("en", "fa", "faDigits"): the page title,
// the sections, each row's title ("<key>.title") and line ("<key>.text"), and the till sale's dialog.
namespace brenvik::settings_words {

QString word(const QString& wording, const QString& name);
QVariantMap words(const QString& wording);

} // namespace brenvik::settings_words
