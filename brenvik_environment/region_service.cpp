/*
 * Holds the list of services and the mappings between a service, its value name and its wire name.
 * The wire name is computed from the value name, so renaming a value in regionServiceName() also
 * changes what is matched against the cloud's answer. ServerCapabilities::load() walks the list
 * and compares wire names.
 */
#include "brenvik_environment/region_service.h"

namespace brenvik {

const std::array<RegionService, 12>& allRegionServices() {
    // A new service must be added here and the size raised in both places: load() looks only at
    // this list, so a service left out is never found in an answer.
    static const std::array<RegionService, 12> all = {
        RegionService::stripe,
        RegionService::twilio,
        RegionService::googleSignIn,
        RegionService::appleSignIn,
        RegionService::microsoftSignIn,
        RegionService::firebasePush,
        RegionService::applePush,
        RegionService::sentry,
        RegionService::googleMaps,
        RegionService::companiesHouse,
        RegionService::foodHygieneRatings,
        RegionService::appStores,
    };
    return all;
}

QString regionServiceName(RegionService service) {
    switch (service) {
    case RegionService::stripe:
        return QStringLiteral("stripe");
    case RegionService::twilio:
        return QStringLiteral("twilio");
    case RegionService::googleSignIn:
        return QStringLiteral("googleSignIn");
    case RegionService::appleSignIn:
        return QStringLiteral("appleSignIn");
    case RegionService::microsoftSignIn:
        return QStringLiteral("microsoftSignIn");
    case RegionService::firebasePush:
        return QStringLiteral("firebasePush");
    case RegionService::applePush:
        return QStringLiteral("applePush");
    case RegionService::sentry:
        return QStringLiteral("sentry");
    case RegionService::googleMaps:
        return QStringLiteral("googleMaps");
    case RegionService::companiesHouse:
        return QStringLiteral("companiesHouse");
    case RegionService::foodHygieneRatings:
        return QStringLiteral("foodHygieneRatings");
    case RegionService::appStores:
        return QStringLiteral("appStores");
    }
    // Reached only by a number outside the enum; toString() then gives just "RegionService." and
    // wireName() an empty text.
    return {};
}

QString toString(RegionService service) {
    return QStringLiteral("RegionService.") + regionServiceName(service);
}

QString wireName(RegionService service) {
    const QString name = regionServiceName(service);
    QString wire;
    for (const QChar c : name) {
        // Each ASCII capital becomes an underscore and its small letter: "appleSignIn" gives
        // "apple_sign_in", while "stripe" stays as it is.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            wire += QLatin1Char('_');
            wire += c.toLower();
        } else {
            wire += c;
        }
    }
    return wire;
}

RegionService signInService(const QString& provider) {
    // The comparison is exact, so "Apple" with a capital falls through to Microsoft, as does an
    // empty word.
    if (provider == QStringLiteral("apple"))
        return RegionService::appleSignIn;
    if (provider == QStringLiteral("google"))
        return RegionService::googleSignIn;
    return RegionService::microsoftSignIn;
}

} // namespace brenvik
