#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik {

class AppLocalizations;

// The three texts of one visibility check in a wording: the title (what passing means), the problem shown
// while it needs fixing, and the label of its fix button.
struct VisibilityCopy {
    QString title;
    QString problem;
    QString action;

    // Reads only the check's "id" (in its text form); an id it does not know gets a generic copy.
    static VisibilityCopy forCheck(const Json& check, const AppLocalizations& wording);
};

} // namespace brenvik
