/*
 * Answers every read with no value, drops writes and path changes, and always gives "/" as the
 * path.
 */
#include "brenvik_web_place/no_web_place.h"

namespace brenvik {

std::optional<QString> NoWebPlace::read(const QString&) const {
    return std::nullopt;
}

void NoWebPlace::write(const QString&, const std::optional<QString>&) {}

QString NoWebPlace::path() const {
    return QStringLiteral("/");
}

void NoWebPlace::setPath(const QString&) {}

} // namespace brenvik
