#pragma once

#include <QHash>
#include <QString>

namespace brenvik {

// A fixed text of the cloud side in its two wordings, as the screens' own small tables hold them.
struct TwoWordings {
    const char16_t* en;
    const char16_t* fa;
};

// The text in the wording of `locale`: Persian, with Persian digits, for "fa"; English otherwise.
QString inWording(const TwoWordings& words, const QString& locale);

// A screen's texts by name.
using WordTable = QHash<QString, TwoWordings>;

// The text `name` of `table` in the wording of `locale`; the name itself when the table has none, so a
// missing text shows up on screen instead of an empty line.
QString wordIn(const WordTable& table, const QString& name, const QString& locale);

} // namespace brenvik
