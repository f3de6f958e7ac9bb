#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

namespace brenvik {

// The fixed texts of the amount and confirmation dialogs in a view wording ("en", "fa", "faDigits"); the
// rows live in the application's word table under the prefix "pipAmounts".
QString amountsWord(const QString& wording, const QString& name);
// The same text with each "{key}" replaced by its value after the wording's digit step, so amounts that are
// already isolated and Latin forms put in here stay as given.
QString amountsWord(const QString& wording, const QString& name,
                    std::initializer_list<std::pair<const char*, QString>> values);

} // namespace brenvik
