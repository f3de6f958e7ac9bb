#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <utility>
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

// One address Google may show for the business. A missing url reads as empty text and a missing label as
// the url, so an incomplete option never shows a placeholder word.
struct GoogleWebsiteOption {
    QString key{};
    QString url{};
    QString label{};

    static GoogleWebsiteOption fromJson(const Json& object);
};

// The business's Google connection as the cloud answers it, in the order of its fields; built by name
// (designated initialisers). Only the JSON literal true sets a flag; a text member that is neither a string
// nor null, a "preview" that is neither an object nor null, or "website_options" that is neither a list
// nor null makes fromJson throw platform::UserError. Texts are empty when absent or null.
struct GoogleProfile {
    bool managerWaiting = false;
    bool apiApproved = false;
    // Already combined with "enabled" and "api_approved": the feature counts only with both.
    bool hoursSyncEnabled = false;
    bool performanceEnabled = false;
    QString managerVideoUrl{};
    QString managerEmail{};
    bool enabled = false;
    bool connected = false;
    // Anything but the literal false keeps publishing on.
    bool publishWebsite = true;
    bool publishOrdering = true;
    QString status{};
    // Read only from a "listing" object; empty: no listing linked.
    QString listingName{};
    QString listingTitle{};
    QString lastError{};
    // Place-action link type to the link put on the listing, values in their text form.
    std::vector<std::pair<QString, QString>> preview{};
    std::optional<QString> websiteChoice{};
    std::vector<GoogleWebsiteOption> websiteOptions{};

    static GoogleProfile fromJson(const Json& value);

    bool hasListing() const { return !listingName.isEmpty(); }
    bool hoursSyncOn() const { return hoursSyncEnabled; }
    bool performanceOn() const { return performanceEnabled; }
    bool previewHas(const char* type) const;
    // The link of a place-action type; none when the preview lacks it.
    std::optional<QString> previewLink(const char* type) const;
    // The key of the option Google shows: the choice when an option has exactly that key, else the first
    // option's key, else none.
    std::optional<QString> websiteKey() const;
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
