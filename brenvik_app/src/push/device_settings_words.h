#pragma once

#include <QString>

namespace brenvik {

// A text of the device notification settings views, by its English text, in the wording ("en", "fa",
// "faDigits"); an English text the table lacks comes back as it is.
QString deviceSettingsWord(const QString& english, const QString& wording);

} // namespace brenvik
