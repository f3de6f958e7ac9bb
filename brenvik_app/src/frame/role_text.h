#pragma once

#include "brenvik_app/src/value_identity.h"

#include <QString>

namespace brenvik {

// A place's label as the header and the switcher show it in a view wording.
QString shownRoleLabel(const AppRole& role, const QString& wording);

} // namespace brenvik
