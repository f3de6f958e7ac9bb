#pragma once

#include <QString>

#include <array>
#include <optional>

namespace brenvik {

// The outside services a region may offer, in declaration order.
enum class RegionService {
    stripe,
    twilio,
    googleSignIn,
    appleSignIn,
    microsoftSignIn,
    firebasePush,
    applePush,
    sentry,
    googleMaps,
    companiesHouse,
    foodHygieneRatings,
    appStores,
};

const std::array<RegionService, 12>& allRegionServices();
// The value name, e.g. "googleSignIn".
QString regionServiceName(RegionService service);
// "RegionService." + the value name.
QString toString(RegionService service);
// The snake-case name used on the wire, e.g. "google_sign_in".
QString wireName(RegionService service);
// The sign-in service of a provider word: "apple", "google", anything else Microsoft.
RegionService signInService(const QString& provider);

} // namespace brenvik
