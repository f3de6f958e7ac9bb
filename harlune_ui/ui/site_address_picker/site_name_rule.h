#pragma once

#include <QString>

namespace harlune::ui {

// A website's short name as typed: trimmed and in lower case.
QString siteNameOf(const QString& text);

// Whether `name` (already trimmed and lower case) may name a website: 3 to 30 letters a to z, digits and
// hyphens, beginning and ending with a letter or digit, never two hyphens in a row.
bool isSiteName(const QString& name);

} // namespace harlune::ui
