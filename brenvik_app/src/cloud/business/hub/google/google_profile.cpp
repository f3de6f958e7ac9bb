#include "brenvik_app/src/cloud/business/hub/google/google_profile.h"

#include "brenvik_app/src/cloud/api.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QUrl>

namespace brenvik {

namespace {

using platform::fields::member;

QString googleText(const Json& object, const char* key) {
    const Json& value = member(object, key);
    return value.is_string() ? platform::stringOf(value) : QString();
}

bool googleFlag(const Json& object, const char* key) {
    const Json& value = member(object, key);
    return value.is_boolean() && value.get<bool>();
}

} // namespace

QString googleProfilePath(const QString& tenant) {
    return QStringLiteral("/api/t/") + QString::fromLatin1(QUrl::toPercentEncoding(tenant)) +
           QStringLiteral("/google-profile");
}

GoogleListing GoogleListing::fromJson(const Json& value) {
    if (!value.is_object())
        throw platform::UserError(QStringLiteral("Google's list of listings couldn’t be read."));
    return GoogleListing{platform::fields::textForm(member(value, "name")),
                         platform::fields::textForm(member(value, "title")),
                         platform::fields::textForm(member(value, "address"))};
}

GoogleProfile GoogleProfile::fromJson(const Json& value) {
    GoogleProfile profile;
    profile.enabled = googleFlag(value, "enabled");
    profile.apiApproved = googleFlag(value, "api_approved");
    profile.connected = googleFlag(value, "connected");
    profile.managerWaiting = googleFlag(value, "manager_waiting");
    profile.managerEmail = googleText(value, "manager_email");
    profile.managerVideoUrl = googleText(value, "manager_video_url");
    profile.status = googleText(value, "status");
    profile.listingName = googleText(member(value, "listing"), "name");
    profile.listingTitle = googleText(member(value, "listing"), "title");
    profile.lastError = googleText(value, "last_error");
    profile.publishWebsite = googleFlag(value, "publish_website");
    profile.publishOrdering = googleFlag(value, "publish_ordering");
    if (const Json& choice = member(value, "website_choice"); choice.is_string())
        profile.websiteChoice = platform::stringOf(choice);
    if (const Json& options = member(value, "website_options"); options.is_array()) {
        for (const Json& option : options) {
            if (option.is_object() && member(option, "key").is_string())
                profile.websiteOptions.push_back(
                    {googleText(option, "key"), googleText(option, "url"), googleText(option, "label")});
        }
    }
    if (const Json& preview = member(value, "preview"); preview.is_object())
        profile.preview = preview;
    profile.hoursSyncEnabled = googleFlag(value, "hours_sync_enabled");
    profile.performanceEnabled = googleFlag(value, "performance_enabled");
    return profile;
}

bool GoogleProfile::previewHas(const char* type) const {
    return preview.is_object() && preview.contains(type);
}

std::optional<QString> GoogleProfile::selectedWebsiteOption() const {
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

GoogleProfile GoogleProfile::choosingAgain() const {
    GoogleProfile local;
    local.enabled = true;
    local.connected = true;
    local.status = QStringLiteral("choose_listing");
    local.managerEmail = managerEmail;
    local.managerVideoUrl = managerVideoUrl;
    local.publishWebsite = publishWebsite;
    local.publishOrdering = publishOrdering;
    local.preview = preview;
    return local;
}

Json googleListingBody(const QString& listing, bool website, bool ordering,
                       const std::optional<QString>& websiteChoice) {
    Json body{{"listing", listing.toStdString()}, {"website", website}, {"ordering", ordering}};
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

QCoro::Task<GoogleProfile> loadGoogleProfile(ControlApi& api, QString tenant) {
    auto request = api.send("GET", googleProfilePath(tenant));
    const Json answer = co_await request;
    co_return GoogleProfile::fromJson(answer);
}

QCoro::Task<std::vector<GoogleListing>> loadListings(ControlApi& api, QString tenant) {
    auto request = api.send("GET", googleProfilePath(tenant) + QStringLiteral("/listings"));
    const Json answer = co_await request;
    std::vector<GoogleListing> listings;
    if (const Json& list = member(answer, "listings"); list.is_array()) {
        for (const Json& element : list)
            listings.push_back(GoogleListing::fromJson(element));
    }
    co_return listings;
}

QCoro::Task<Json> loadAnalysis(ControlApi& api, QString tenant) {
    auto request = api.send("GET", googleProfilePath(tenant) + QStringLiteral("/analysis"));
    co_return co_await request;
}

QCoro::Task<QString> startGoogleConnect(ControlApi& api, QString tenant) {
    auto request = api.send("POST", googleProfilePath(tenant) + QStringLiteral("/connect"));
    const Json answer = co_await request;
    co_return googleText(answer, "url");
}

namespace {

QCoro::Task<GoogleProfile> profileRequest(ControlApi& api, QByteArray method, QString path,
                                          std::optional<Json> body = std::nullopt) {
    RequestOptions options;
    options.body = std::move(body);
    auto request = api.send(method, path, std::move(options));
    const Json answer = co_await request;
    co_return GoogleProfile::fromJson(answer);
}

} // namespace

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

QCoro::Task<GoogleProfile> disconnectGoogle(ControlApi& api, QString tenant) {
    return profileRequest(api, "DELETE", googleProfilePath(tenant));
}

} // namespace brenvik
