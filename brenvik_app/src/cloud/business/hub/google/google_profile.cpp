/*
 * Turns the control API's JSON into profiles, listings and website options, and wraps the requests
 * under a workspace's google-profile path in coroutines. Inviting, saving, publishing and
 * disconnecting share profileRequest, which parses the answer with the same
 * GoogleProfile::fromJson as the plain load, so the caller receives a whole new profile and not a
 * patch. Flags tolerate a wrong type, while texts, the preview, the website choice and the option
 * list fail the read with a UserError. No state is kept between calls.
 */
#include "brenvik_app/src/cloud/business/hub/google/google_profile.h"

#include "brenvik_app/src/cloud/api.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QUrl>

namespace brenvik {

namespace {

using platform::fields::member;

// Lenient counterpart of googleStrictText: a number or an object also gives an empty text instead
// of an error.
QString googleText(const Json& object, const char* key) {
    const Json& value = member(object, key);
    return value.is_string() ? platform::stringOf(value) : QString();
}

// Only a JSON true counts, so the text "true" or the number 1 reads as false. The type is checked
// first because get<bool> throws on other types.
bool googleFlag(const Json& object, const char* key) {
    const Json& value = member(object, key);
    return value.is_boolean() && value.get<bool>();
}

platform::UserError googleProfileUnreadable() {
    return platform::UserError(QStringLiteral("Your Google profile couldn’t be read."));
}

// A text member of the profile: a string, or absent or null (empty); any other type fails the read.
QString googleStrictText(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (value.is_null())
        return QString();
    if (!value.is_string())
        throw googleProfileUnreadable();
    return platform::stringOf(value);
}

} // namespace

QString googleProfilePath(const QString& tenant) {
    // Encoding keeps the tenant a single path segment: "a/b" becomes "a%2Fb". The result is plain
    // ASCII, so fromLatin1 loses nothing.
    return QStringLiteral("/api/t/") + QString::fromLatin1(QUrl::toPercentEncoding(tenant)) +
           QStringLiteral("/google-profile");
}

GoogleListing GoogleListing::fromJson(const Json& value) {
    // One element that isn't an object throws here and so fails the whole loadListings call,
    // unlike website options, where such elements are skipped.
    if (!value.is_object())
        throw platform::UserError(QStringLiteral("Google's list of listings couldn’t be read."));
    return GoogleListing{platform::fields::textForm(member(value, "name")),
                         platform::fields::textForm(member(value, "title")),
                         platform::fields::textForm(member(value, "address"))};
}

GoogleWebsiteOption GoogleWebsiteOption::fromJson(const Json& object) {
    using platform::fields::textForm;
    GoogleWebsiteOption option{textForm(member(object, "key")), textForm(member(object, "url")),
                               textForm(member(object, "label"))};
    // Tests the JSON member and not the converted text: an absent or null label falls back to the
    // URL, but a label sent as an empty string doesn't.
    if (member(object, "label").is_null())
        option.label = option.url;
    return option;
}

GoogleProfile GoogleProfile::fromJson(const Json& value) {
    GoogleProfile profile;
    profile.managerWaiting = googleFlag(value, "manager_waiting");
    profile.apiApproved = googleFlag(value, "api_approved");
    profile.enabled = googleFlag(value, "enabled");
    profile.connected = googleFlag(value, "connected");
    // Both switches gate the two features below: with enabled true and api_approved false,
    // hours_sync_enabled true still ends up false.
    const bool featuresOn = profile.enabled && profile.apiApproved;
    profile.hoursSyncEnabled = featuresOn && googleFlag(value, "hours_sync_enabled");
    profile.performanceEnabled = featuresOn && googleFlag(value, "performance_enabled");
    profile.managerVideoUrl = googleStrictText(value, "manager_video_url");
    profile.managerEmail = googleStrictText(value, "manager_email");
    // Opposite default to googleFlag: an absent or null member means on, and only an explicit
    // false turns publishing off.
    profile.publishWebsite = member(value, "publish_website") != Json(false);
    profile.publishOrdering = member(value, "publish_ordering") != Json(false);
    profile.status = googleStrictText(value, "status");
    // A listing of any other shape is ignored, not an error.
    if (const Json& listing = member(value, "listing"); listing.is_object()) {
        // Once the listing is an object its texts are strict, so a numeric name fails the read.
        profile.listingName = googleStrictText(listing, "name");
        profile.listingTitle = googleStrictText(listing, "title");
    }
    profile.lastError = googleStrictText(value, "last_error");
    const Json& preview = member(value, "preview");
    if (!preview.is_null() && !preview.is_object())
        throw googleProfileUnreadable();
    if (preview.is_object()) {
        for (const auto& [type, link] : preview.items())
            profile.preview.emplace_back(platform::toQString(type), platform::fields::textForm(link));
    }
    // Null leaves the choice unset, which websiteKey treats as "take the first option".
    if (const Json& choice = member(value, "website_choice"); !choice.is_null()) {
        if (!choice.is_string())
            throw googleProfileUnreadable();
        profile.websiteChoice = platform::stringOf(choice);
    }
    const Json& options = member(value, "website_options");
    if (!options.is_null() && !options.is_array())
        throw googleProfileUnreadable();
    if (options.is_array()) {
        for (const Json& option : options) {
            // Elements that aren't objects are dropped without an error, so an object followed by
            // the number 5 yields one option.
            if (option.is_object())
                profile.websiteOptions.push_back(GoogleWebsiteOption::fromJson(option));
        }
    }
    return profile;
}

// Presence of the type decides, not its link: an entry with an empty link still counts.
bool GoogleProfile::previewHas(const char* type) const {
    return previewLink(type).has_value();
}

std::optional<QString> GoogleProfile::previewLink(const char* type) const {
    const QLatin1String wanted(type);
    for (const auto& [key, link] : preview) {
        if (key == wanted)
            return link;
    }
    return std::nullopt;
}

// A stored choice counts only while an option still has that key. With the choice "menu" and the
// options "site" and "order" the result is "site"; without options there is no key.
std::optional<QString> GoogleProfile::websiteKey() const {
    if (websiteChoice) {
        for (const GoogleWebsiteOption& option : websiteOptions) {
            if (option.key == *websiteChoice)
                return option.key;
        }
    }
    if (!websiteOptions.empty())
        return websiteOptions.front().key;
    return std::nullopt;
}

// Builds a local copy without any request. The listing, last error, website choice and options
// aren't carried over and keep their defaults, while enabled and connected are set to true
// whatever they were. Designated initializers must follow the declaration order of the fields.
GoogleProfile GoogleProfile::choosingAgain() const {
    return GoogleProfile{.managerVideoUrl = managerVideoUrl,
                         .managerEmail = managerEmail,
                         .enabled = true,
                         .connected = true,
                         .publishWebsite = publishWebsite,
                         .publishOrdering = publishOrdering,
                         .status = QStringLiteral("choose_listing"),
                         .preview = preview};
}

Json googleListingBody(const QString& listing, bool website, bool ordering,
                       const std::optional<QString>& websiteChoice) {
    Json body{{"listing", listing.toStdString()}, {"website", website}, {"ordering", ordering}};
    // Without a choice the key is left out, not sent as null.
    if (websiteChoice)
        body["website_choice"] = websiteChoice->toStdString();
    return body;
}

bool isConsentLink(const QString& url) {
    const QUrl link(url, QUrl::StrictMode);
    if (!link.isValid() || link.host().isEmpty())
        return false;
    if (link.scheme() == u"https")
        return true;
    const QString host = link.host();
    return link.scheme() == u"http" && (host == u"127.0.0.1" || host == u"localhost" || host == u"::1");
}

// The tenant is taken by value so that it lives in the coroutine's frame across the suspension;
// the API is only referenced and must outlive the task.
QCoro::Task<GoogleProfile> loadGoogleProfile(ControlApi& api, QString tenant) {
    auto request = api.send("GET", googleProfilePath(tenant));
    const Json answer = co_await request;
    co_return GoogleProfile::fromJson(answer);
}

QCoro::Task<std::vector<GoogleListing>> loadListings(ControlApi& api, QString tenant) {
    auto request = api.send("GET", googleProfilePath(tenant) + QStringLiteral("/listings"));
    const Json answer = co_await request;
    std::vector<GoogleListing> listings;
    // An answer without a "listings" array gives an empty list, not an error.
    if (const Json& list = member(answer, "listings"); list.is_array()) {
        for (const Json& element : list)
            listings.push_back(GoogleListing::fromJson(element));
    }
    co_return listings;
}

// Hands back the JSON unparsed, so its shape is checked by whoever reads it.
QCoro::Task<Json> loadAnalysis(ControlApi& api, QString tenant) {
    auto request = api.send("GET", googleProfilePath(tenant) + QStringLiteral("/analysis"));
    co_return co_await request;
}

QCoro::Task<QString> startGoogleConnect(ControlApi& api, QString tenant) {
    auto request = api.send("POST", googleProfilePath(tenant) + QStringLiteral("/connect"));
    const Json answer = co_await request;
    // A missing or non-text url becomes an empty string, which isConsentLink refuses.
    co_return googleText(answer, "url");
}

namespace {

// The answer must be a full profile. If it can't be read the task throws, although the server has
// already answered the request, so a change may have taken effect despite the error.
QCoro::Task<GoogleProfile> profileRequest(ControlApi& api, QByteArray method, QString path,
                                          std::optional<Json> body = std::nullopt) {
    RequestOptions options;
    options.body = std::move(body);
    auto request = api.send(method, path, std::move(options));
    const Json answer = co_await request;
    co_return GoogleProfile::fromJson(answer);
}

} // namespace

// Not a coroutine itself: it builds the path at once and passes on the task of profileRequest, as
// do the functions below.
QCoro::Task<GoogleProfile> inviteGoogleManager(ControlApi& api, QString tenant) {
    return profileRequest(api, "POST", googleProfilePath(tenant) + QStringLiteral("/manager"));
}

QCoro::Task<GoogleProfile> saveGoogleListing(ControlApi& api, QString tenant, Json body) {
    return profileRequest(api, "PUT", googleProfilePath(tenant) + QStringLiteral("/listing"),
                          std::move(body));
}

QCoro::Task<GoogleProfile> publishToGoogle(ControlApi& api, QString tenant) {
    return profileRequest(api, "POST", googleProfilePath(tenant) + QStringLiteral("/publish"));
}

QCoro::Task<GoogleProfile> saveGoogleReviewLink(ControlApi& api, QString tenant, QString link) {
    return profileRequest(api, "PUT", googleProfilePath(tenant) + QStringLiteral("/review-link"),
                          Json{{"link", link.toStdString()}});
}

// Deletes the profile resource itself, without a sub-path, and still expects a profile in the
// answer.
QCoro::Task<GoogleProfile> disconnectGoogle(ControlApi& api, QString tenant) {
    return profileRequest(api, "DELETE", googleProfilePath(tenant));
}

} // namespace brenvik
