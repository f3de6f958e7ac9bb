#pragma once

#include "brenvik_app/src/views/word_twins.h"

#include <QString>

namespace brenvik {

// A web link as shown to people: the host followed by the path, a path of "/" left out; scheme, port,
// query and fragment never shown. A text that does not read as a link with a host comes back unchanged.
QString shortLink(const QString& link);

} // namespace brenvik
