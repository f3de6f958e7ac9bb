/*
 * Turns a business's details into a JSON object and back. Writing puts the keys in a fixed order
 * that peers rely on and leaves out a place or social links that are not there; reading takes each
 * member by itself, so one bad value costs that value and not the rest. The two directions must
 * change together: a key added to one and not the other breaks the round trip.
 */
#include "harlune_model/business/business_details.h"

#include "platform/json/json_fields.h"

namespace harlune {

namespace {

QString detailsText(const Json& value, const char* key) {
    return platform::stringOf(platform::fields::member(value, key));
}

// True for the JSON value true alone: "yes", 1, null and a missing key all read as false.
bool detailsFlag(const Json& value, const char* key) {
    return platform::fields::member(value, key) == true;
}

} // namespace

Json BusinessDetails::toJson() const {
    const BusinessDetails& details = *this;
    // Keys are dumped in the order they are first assigned, so moving a line below changes the
    // text that peers receive.
    Json json = Json::object();
    json["name"] = platform::toStdString(details.name);
    json["phone"] = platform::toStdString(details.phone);
    json["email"] = platform::toStdString(details.email);
    json["address"] = platform::toStdString(details.address);
    json["hours"] = platform::toStdString(details.hours);
    json["about"] = platform::toStdString(details.about);
    json["listText"] = platform::toStdString(details.listText);
    Json listPhotoTexts = Json::array();
    for (const QString& photo : details.listPhotos)
        listPhotoTexts.push_back(platform::toStdString(photo));
    // Moved, not copied, since the entries are whole pictures in base64 and can be large.
    json["listPhotos"] = std::move(listPhotoTexts);
    Json photoObjects = Json::array();
    for (const BusinessPhoto& photo : details.photos) {
        Json entry = Json::object();
        entry["kind"] = platform::toStdString(photo.kind);
        entry["data"] = platform::toStdString(photo.data);
        photoObjects.push_back(std::move(entry));
    }
    json["photos"] = std::move(photoObjects);
    json["improvePhotos"] = details.improvePhotos;
    json["replaceExamples"] = details.replaceExamples;
    // A place needs both coordinates. A latitude of 51.5 without a longitude writes neither key.
    if (details.lat && details.lng) {
        json["lat"] = *details.lat;
        json["lng"] = *details.lng;
    }
    // An empty list writes no key, and a missing key reads back as an empty list. Links become
    // members of an object, so if a network is listed twice the later link replaces the earlier
    // one.
    if (!details.socials.isEmpty()) {
        Json socialLinks = Json::object();
        for (const auto& [network, link] : details.socials)
            socialLinks[platform::toStdString(network)] = platform::toStdString(link);
        json["socials"] = std::move(socialLinks);
    }
    return json;
}

BusinessDetails BusinessDetails::fromJson(const Json& value) {
    BusinessDetails details;
    details.name = detailsText(value, "name");
    details.phone = detailsText(value, "phone");
    details.email = detailsText(value, "email");
    details.address = detailsText(value, "address");
    details.hours = detailsText(value, "hours");
    details.about = detailsText(value, "about");
    details.listText = detailsText(value, "listText");
    // Entries that are not strings are dropped and the rest move up: ["a", 3, null] reads as one
    // photo, "a".
    const Json& listPhotoTexts = platform::fields::member(value, "listPhotos");
    if (listPhotoTexts.is_array())
        for (const Json& photo : listPhotoTexts)
            if (photo.is_string())
                details.listPhotos.append(platform::toQString(photo.get<std::string>()));
    // A photo counts when its "data" is a string. One without a "kind" is kept with an empty kind,
    // one without "data" is skipped.
    const Json& photoObjects = platform::fields::member(value, "photos");
    if (photoObjects.is_array())
        for (const Json& photo : photoObjects)
            if (photo.is_object() && platform::fields::member(photo, "data").is_string())
                details.photos.append({detailsText(photo, "kind"), detailsText(photo, "data")});
    details.improvePhotos = detailsFlag(value, "improvePhotos");
    details.replaceExamples = detailsFlag(value, "replaceExamples");
    const Json& lat = platform::fields::member(value, "lat");
    const Json& lng = platform::fields::member(value, "lng");
    // The same rule as in writing: unless both are numbers, both stay unset. Whole numbers are
    // accepted and become doubles.
    if (lat.is_number() && lng.is_number()) {
        details.lat = lat.get<double>();
        details.lng = lng.get<double>();
    }
    // Links keep the order of the object's members; a link that is null or a number is left out
    // together with its network.
    const Json& socialLinks = platform::fields::member(value, "socials");
    if (socialLinks.is_object())
        for (const auto& [network, link] : socialLinks.items())
            if (link.is_string())
                details.socials.append(
                    {platform::toQString(network), platform::toQString(link.get<std::string>())});
    return details;
}

} // namespace harlune
