#pragma once

#include "brenvik_environment/server_region.h"

#include <QString>

namespace brenvik {

// The environment of one region: every host of the cloud service is formed from its base domain.
class BrenvikEnvironment {
public:
    BrenvikEnvironment(QString name, QString domain)
        : _name(std::move(name))
        , _domain(std::move(domain)) {}

    static BrenvikEnvironment forRegion(ServerRegion region);

    const QString& name() const { return _name; }
    const QString& domain() const { return _domain; }

    // The bare domain for an empty sub-domain, else sub-domain + "." + domain.
    QString hostName(const QString& subDomain) const;
    // "https://" + hostName (no path, no trailing slash).
    QString host(const QString& subDomain) const;

private:
    QString _name;
    QString _domain;
};

} // namespace brenvik
