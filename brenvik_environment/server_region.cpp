/*
 * Decides which base URL requests go to. Two process-wide slots feed the choice, the current
 * region and a test override of the build's base, and the development variable is read afresh on
 * each call. apiBaseUrl() tries the development base, then the current region, then the build's
 * base. The site URLs skip the development base and the build's base and fall back to ir.
 */
#include "brenvik_environment/server_region.h"

#include "brenvik_environment/brenvik_environment.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcServerRegion, "brenvik.environment")

namespace brenvik {

namespace {

std::optional<ServerRegion>& currentSlot() {
    static std::optional<ServerRegion> region;
    return region;
}

QString& buildApiBaseOverride() {
    static QString base;
    return base;
}

} // namespace

QString regionName(ServerRegion region) {
    return region == ServerRegion::uk ? QStringLiteral("uk") : QStringLiteral("ir");
}

QString toString(ServerRegion region) {
    return QStringLiteral("ServerRegion.") + regionName(region);
}

QString regionDomain(ServerRegion region) {
    return region == ServerRegion::uk ? QStringLiteral(BRENVIK_UK_DOMAIN) : QStringLiteral(BRENVIK_IR_DOMAIN);
}

QString regionUrl(ServerRegion region, const QString& subDomain) {
    return BrenvikEnvironment::forRegion(region).host(subDomain);
}

std::optional<ServerRegion> currentRegion() {
    return currentSlot();
}

void setCurrentRegion(ServerRegion region) {
    currentSlot() = region;
}

void clearCurrentRegionForTesting() {
    currentSlot().reset();
}

QString buildApiBase() {
    // Empty text means no override, which is how a test returns to the build's value.
    if (!buildApiBaseOverride().isEmpty())
        return buildApiBaseOverride();
    const QString configured = QStringLiteral(BRENVIK_BUILD_API_BASE);
    return configured.isEmpty() ? regionUrl(ServerRegion::ir, QStringLiteral("api")) : configured;
}

void setBuildApiBaseForTesting(const QString& base) {
    buildApiBaseOverride() = base;
}

bool acceptableDevApiBase(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // An address with a user name or password in it is refused, even over https.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host().toLower();
    return host == u"127.0.0.1" || host == u"::1" || host == u"localhost";
}

std::optional<QString> devApiBase() {
    const QString value = qEnvironmentVariable(kDevApiBaseVariable).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (acceptableDevApiBase(value))
        return value;
    // Once per value: the address is asked for on every request.
    static QString warnedAbout;
    // Only the last refused value is remembered, so a changed value warns again.
    if (warnedAbout != value) {
        warnedAbout = value;
        qCWarning(lcServerRegion).noquote()
            << kDevApiBaseVariable << "ignored: only https, or http on 127.0.0.1, ::1 or localhost, is used:"
            << QUrl(value).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    }
    return std::nullopt;
}

QString apiBaseUrl() {
    if (std::optional<QString> dev = devApiBase())
        return *dev;
    if (const auto region = currentRegion())
        return regionUrl(*region, QStringLiteral("api"));
    return buildApiBase();
}

QString apiBaseUrlFor(std::optional<ServerRegion> region) {
    if (std::optional<QString> dev = devApiBase())
        return *dev;
    // A given region wins over the current one; without one, apiBaseUrl() looks at the current
    // region and then the build's base.
    return region ? regionUrl(*region, QStringLiteral("api")) : apiBaseUrl();
}

QString siteBaseUrl() {
    return currentRegionUrl();
}

QString currentRegionUrl(const QString& subDomain) {
    return regionUrl(currentRegion().value_or(ServerRegion::ir), subDomain);
}

ServerRegion buildRegion() {
    // Compares whole texts: the same address with a trailing slash counts as uk. The current
    // region and the development base play no part.
    return buildApiBase() == regionUrl(ServerRegion::ir, QStringLiteral("api")) ? ServerRegion::ir
                                                                                : ServerRegion::uk;
}

bool isIrRegion() {
    const auto region = currentRegion();
    // True for an unset region as well as for ir, so regionHas() treats the unset state as ir.
    return !region || regionName(*region) == QStringLiteral("ir");
}

} // namespace brenvik
