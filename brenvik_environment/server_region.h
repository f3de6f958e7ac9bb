#pragma once

#include <QString>

#include <optional>

namespace brenvik {

// The two deployments of the cloud service, in this order.
enum class ServerRegion { uk, ir };

// "uk" or "ir".
QString regionName(ServerRegion region);
// "ServerRegion.uk" or "ServerRegion.ir".
QString toString(ServerRegion region);
// The region's base domain, from the build's configuration.
QString regionDomain(ServerRegion region);
// The region's https URL for a sub-domain (the bare domain when the sub-domain is empty).
QString regionUrl(ServerRegion region, const QString& subDomain = {});

// The process-wide current region: unset at start; only the second region's start-up sets it.
std::optional<ServerRegion> currentRegion();
void setCurrentRegion(ServerRegion region);
// Tests only: back to the start state.
void clearCurrentRegionForTesting();

// The build's API base URL (the ir region's API host unless the build sets another).
QString buildApiBase();
// Tests only: overrides buildApiBase(); an empty text returns to the build's value.
void setBuildApiBaseForTesting(const QString& base);

// The current region's API URL, else the build's API base.
QString apiBaseUrl();
// The API URL of a given region when there is one, else apiBaseUrl().
QString apiBaseUrlFor(std::optional<ServerRegion> region);
// The current region's bare URL, else the ir region's.
QString siteBaseUrl();
// The current region's URL for a sub-domain, else the ir region's.
QString currentRegionUrl(const QString& subDomain = {});

// ir when the build's API base is exactly the ir region's API URL, else uk.
ServerRegion buildRegion();
// True while no current region is set.
bool isIrRegion();

} // namespace brenvik
