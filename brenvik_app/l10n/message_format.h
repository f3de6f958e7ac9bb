#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

namespace brenvik {

enum class PluralRules { English, Persian };
enum class PluralCategory { One, Other };

// CLDR cardinal categories for whole numbers: English "one" is 1 only, Persian "one" is 0 and 1.
PluralCategory pluralCategory(PluralRules rules, qint64 count);

// Fills a message template. "{name}" is replaced by the value of that name (whole numbers in ASCII
// digits); "{name, plural, zero{...} one{...} other{...}}" picks one form by the count: zero for 0 when
// given, one for 1 when given, else the form of the language's category, else other. Names without a
// value are left empty and reported in missing.
QString fillTemplate(QStringView pattern, const QVariantMap& values, PluralRules rules,
                     QStringList* missing = nullptr);

// The names a template refers to, in order of first use.
QStringList templateNames(QStringView pattern);

} // namespace brenvik
