#pragma once

#include <QString>
#include <QVariantMap>

namespace brenvik {

// The texts of the notification mute, the website management page and the domains section by name, in a
// view wording ("en", "fa", "faDigits"): English, Persian, or Persian with Persian digits.
QString websiteWord(const QString& name, const QString& wording);
// Every text of the list by name.
QVariantMap websiteWords(const QStringList& names, const QString& wording);
// A Persian text with its values already in it, in the wording's digits; English unchanged.
QString websiteText(const QString& wording, const QString& persian, const QString& english);

} // namespace brenvik
