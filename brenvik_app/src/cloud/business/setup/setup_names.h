#pragma once

#include <QString>

namespace brenvik {

// The name without its legal-form endings ("Olive Foods Ltd." gives "Olive Foods"), trimmed; the trimmed
// name itself when nothing else would be left.
QString withoutCompanySuffix(const QString& name);

} // namespace brenvik
