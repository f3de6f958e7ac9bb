#include "brenvik_environment/brenvik_environment.h"

namespace brenvik {

BrenvikEnvironment BrenvikEnvironment::forRegion(ServerRegion region) {
    return BrenvikEnvironment(QStringLiteral("production"), regionDomain(region));
}

QString BrenvikEnvironment::hostName(const QString& subDomain) const {
    return subDomain.isEmpty() ? _domain : subDomain + QLatin1Char('.') + _domain;
}

QString BrenvikEnvironment::host(const QString& subDomain) const {
    return QStringLiteral("https://") + hostName(subDomain);
}

} // namespace brenvik
