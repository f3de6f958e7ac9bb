#pragma once

#include <QString>

namespace brenvik {

class AppLocalizations;

// A fixed text of the visibility page by its English form, in the wording; an unknown text comes back as
// given.
QString visibilityPageWord(const AppLocalizations& wording, const QString& english);

} // namespace brenvik
