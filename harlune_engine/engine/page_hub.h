#pragma once

#include <QString>

namespace harlune {

// The hub page a desktop page belongs to (its sub-pages are tabs of the hub); a page of no hub is its own.
QString hubOf(const QString& page);

} // namespace harlune
