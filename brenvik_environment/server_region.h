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

// The environment variable a developer points the client at a local cloud stand-in with.
inline constexpr char kDevApiBaseVariable[] = "BRENVIK_DEV_API_BASE";
// Whether an address may stand in for the cloud's API: https anywhere, plain http only on this computer
// (127.0.0.1, ::1, localhost), so that no token ever crosses a network unencrypted.
bool acceptableDevApiBase(const QString& address);
// BRENVIK_DEV_API_BASE when it is set and acceptable. One that is not is ignored with one warning.
std::optional<QString> devApiBase();

// The development API base when set, else the current region's API URL, else the build's API base.
QString apiBaseUrl();
// The development API base when set, else the API URL of a given region when there is one, else
// apiBaseUrl().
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
