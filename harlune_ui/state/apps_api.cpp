#include "harlune_ui/state/apps_api.h"

#include "platform/json/json_fields.h"

namespace harlune::ui {

namespace {

QString detailsText(const Json& value, const char* key) {
    return platform::stringOf(platform::fields::member(value, key));
}

bool detailsFlag(const Json& value, const char* key) {
    return platform::fields::member(value, key) == true;
}

} // namespace

std::optional<AppRun> appRunNamed(const QString& name) {
    for (const AppRun run : {AppRun::stopped, AppRun::running, AppRun::paused})
        if (name == QLatin1String(appRunName(run)))
            return run;
    return std::nullopt;
}

QString appSiteUrl(const BuiltApp& app) {
    const Json& url = platform::fields::member(app.row, "site_url");
    if (url.is_string())
        return platform::toQString(url.get<std::string>());
    return QStringLiteral("http://localhost:") + QString::number(app.port());
}

Json siteDetailsJson(const SiteDetails& details) {
    Json json = Json::object();
    json["name"] = platform::toStdString(details.name);
    json["phone"] = platform::toStdString(details.phone);
    json["email"] = platform::toStdString(details.email);
    json["address"] = platform::toStdString(details.address);
    json["hours"] = platform::toStdString(details.hours);
    json["about"] = platform::toStdString(details.about);
    json["listText"] = platform::toStdString(details.listText);
    Json listPhotos = Json::array();
    for (const QString& photo : details.listPhotos)
        listPhotos.push_back(platform::toStdString(photo));
    json["listPhotos"] = std::move(listPhotos);
    Json photos = Json::array();
    for (const SitePhoto& photo : details.photos) {
        Json entry = Json::object();
        entry["kind"] = platform::toStdString(photo.kind);
        entry["data"] = platform::toStdString(photo.data);
        photos.push_back(std::move(entry));
    }
    json["photos"] = std::move(photos);
    json["improvePhotos"] = details.improvePhotos;
    json["replaceExamples"] = details.replaceExamples;
    if (details.lat && details.lng) {
        json["lat"] = *details.lat;
        json["lng"] = *details.lng;
    }
    if (!details.socials.isEmpty()) {
        Json socials = Json::object();
        for (const auto& [network, link] : details.socials)
            socials[platform::toStdString(network)] = platform::toStdString(link);
        json["socials"] = std::move(socials);
    }
    return json;
}

SiteDetails siteDetailsFromJson(const Json& value) {
    SiteDetails details;
    details.name = detailsText(value, "name");
    details.phone = detailsText(value, "phone");
    details.email = detailsText(value, "email");
    details.address = detailsText(value, "address");
    details.hours = detailsText(value, "hours");
    details.about = detailsText(value, "about");
    details.listText = detailsText(value, "listText");
    const Json& listPhotos = platform::fields::member(value, "listPhotos");
    if (listPhotos.is_array())
        for (const Json& photo : listPhotos)
            if (photo.is_string())
                details.listPhotos.append(platform::toQString(photo.get<std::string>()));
    const Json& photos = platform::fields::member(value, "photos");
    if (photos.is_array())
        for (const Json& photo : photos)
            if (photo.is_object() && platform::fields::member(photo, "data").is_string())
                details.photos.append({detailsText(photo, "kind"), detailsText(photo, "data")});
    details.improvePhotos = detailsFlag(value, "improvePhotos");
    details.replaceExamples = detailsFlag(value, "replaceExamples");
    const Json& lat = platform::fields::member(value, "lat");
    const Json& lng = platform::fields::member(value, "lng");
    if (lat.is_number() && lng.is_number()) {
        details.lat = lat.get<double>();
        details.lng = lng.get<double>();
    }
    const Json& socials = platform::fields::member(value, "socials");
    if (socials.is_object())
        for (const auto& [network, link] : socials.items())
            if (link.is_string())
                details.socials.append(
                    {platform::toQString(network), platform::toQString(link.get<std::string>())});
    return details;
}

} // namespace harlune::ui
