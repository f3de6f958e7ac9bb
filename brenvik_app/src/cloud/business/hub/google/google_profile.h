#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// "/api/t/" + the tenant, percent-encoded as a URI component, + "/google-profile": the base of every
// Google profile request.
QString googleProfilePath(const QString& tenant);

// One listing the connected Google account manages: `name` is Google's id for it, sent back when choosing.
struct GoogleListing {
    QString name{};
    QString title{};
    QString address{};

    // Throws platform::UserError for an element that is no object.
    static GoogleListing fromJson(const Json& value);
};

// One address Google may show for the business.
struct GoogleWebsiteOption {
    QString key{};
    QString url{};
    QString label{};
};

// The business's Google connection as the cloud answers it. Missing or mistyped members read as empty or
// false, so a partial answer never stops the guide.
struct GoogleProfile {
    bool enabled = false;
    bool apiApproved = false;
    bool connected = false;
    bool managerWaiting = false;
    QString managerEmail{};
    QString managerVideoUrl{};
    QString status{};
    QString listingName{};
    QString listingTitle{};
    QString lastError{};
    bool publishWebsite = false;
    bool publishOrdering = false;
    std::optional<QString> websiteChoice{};
    std::vector<GoogleWebsiteOption> websiteOptions{};
    Json preview = Json::object();
    bool hoursSyncEnabled = false;
    bool performanceEnabled = false;

    static GoogleProfile fromJson(const Json& value);

    bool hasListing() const { return !listingName.isEmpty(); }
    // The hours sync and the performance figures count only with the service enabled and approved.
    bool hoursSyncOn() const { return enabled && apiApproved && hoursSyncEnabled; }
    bool performanceOn() const { return enabled && apiApproved && performanceEnabled; }
    bool previewHas(const char* type) const;
    // The choice when an option has that key, else the first option's key, else none.
    std::optional<QString> selectedWebsiteOption() const;
    // Ordering links go on Google: asked for and there is an ordering link to put.
    bool orderingOn() const { return publishOrdering && previewHas("FOOD_ORDERING"); }
    // The local stand-in shown while another listing is chosen: nothing sent until one is.
    GoogleProfile choosingAgain() const;
};

// The body of PUT ".../listing"; "website_choice" only when there is one.
Json googleListingBody(const QString& listing, bool website, bool ordering,
                       const std::optional<QString>& websiteChoice);

// A consent page the guide may open: an https link, or http on the loopback host (the local stand-in).
bool isConsentLink(const QString& url);

// The requests; each passes the cloud's ApiException on.
QCoro::Task<GoogleProfile> loadGoogleProfile(ControlApi& api, QString tenant);
// GET ".../listings": the "listings" in the order received (none when absent); an element that is no
// object fails the whole read.
QCoro::Task<std::vector<GoogleListing>> loadListings(ControlApi& api, QString tenant);
// GET ".../analysis": the answer as it comes.
QCoro::Task<Json> loadAnalysis(ControlApi& api, QString tenant);
// POST ".../connect": the consent page's link as the cloud gave it.
QCoro::Task<QString> startGoogleConnect(ControlApi& api, QString tenant);
QCoro::Task<GoogleProfile> inviteGoogleManager(ControlApi& api, QString tenant);
QCoro::Task<GoogleProfile> saveGoogleListing(ControlApi& api, QString tenant, Json body);
QCoro::Task<GoogleProfile> publishToGoogle(ControlApi& api, QString tenant);
// PUT ".../review-link" {"link"}, the link as given.
QCoro::Task<GoogleProfile> saveGoogleReviewLink(ControlApi& api, QString tenant, QString link);
QCoro::Task<GoogleProfile> disconnectGoogle(ControlApi& api, QString tenant);

} // namespace brenvik
