/*
 * Converts the domain and address-check records to and from JSON. Reading goes through three small
 * helpers that turn absent or unexpected members into empty text, false or an empty list instead
 * of failing. SiteDomains::fromJson therefore accepts any value, while AddressCheck::fromJson also
 * rejects an answer whose "reason" or "suggestions" is of the wrong kind. Writing uses the same
 * member names, so what toJson produces can be read back.
 */
#include "harlune_apps/app_server/site_domains.h"

#include "harlune_model/apps/spec_text.h"

namespace harlune {

namespace {

// A member as text: "" when absent or null, a string itself, anything else as JSON writes it.
QString textAt(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    return platform::toQString(renderedText(*found));
}

// Only the JSON value true counts: the text "true" and the number 1 both read as false, so a
// domain is not shown as active by a loosely typed member.
bool trueAt(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

QStringList textsAt(const Json& object, const char* key) {
    QStringList texts;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array())
        return texts;
    // A null element becomes an empty text and keeps its place, so the list is as long as the
    // array it came from.
    for (const Json& element : *found)
        texts.append(platform::toQString(renderedText(element)));
    return texts;
}

} // namespace

Json SiteDomain::toJson() const {
    Json json{{"domain", platform::toStdString(domain)}, {"active", active}};
    // The test is on the proof alone: a proofName without a proof is not written, and is lost when
    // the record is read back.
    if (!proof.isEmpty()) {
        json["proofName"] = platform::toStdString(proofName);
        json["proof"] = platform::toStdString(proof);
    }
    return json;
}

Json SiteDomains::toJson() const {
    // Starting from an explicit array makes a site without addresses write "[]", where a default
    // Json value would be null.
    Json ipList = Json::array();
    for (const QString& ip : ips)
        ipList.push_back(platform::toStdString(ip));
    Json domainList = Json::array();
    for (const SiteDomain& entry : domains)
        domainList.push_back(entry.toJson());
    return Json{{"target", platform::toStdString(target)},
                {"ips", std::move(ipList)},
                {"domains", std::move(domainList)}};
}

SiteDomains SiteDomains::fromJson(const Json& value) {
    SiteDomains read;
    if (!value.is_object())
        return read;
    read.target = textAt(value, "target");
    read.ips = textsAt(value, "ips");
    const auto found = value.find("domains");
    if (found != value.end() && found->is_array()) {
        for (const Json& element : *found) {
            // A stray text or number in the list costs only its own entry; the domains around it
            // are still read.
            if (!element.is_object())
                continue;
            read.domains.append(SiteDomain{.domain = textAt(element, "domain"),
                                           .active = trueAt(element, "active"),
                                           .proofName = textAt(element, "proofName"),
                                           .proof = textAt(element, "proof")});
        }
    }
    return read;
}

std::optional<AddressCheck> AddressCheck::fromJson(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    AddressCheck check;
    check.available = trueAt(value, "available");
    check.name = textAt(value, "name");
    check.url = textAt(value, "url");
    check.suggestion = textAt(value, "suggestion");
    // Stricter than the text members above: a number as "name" is read as its text, but a number
    // as "reason" voids the whole check. A missing or null reason stays unset, which differs from
    // an empty one.
    const auto reason = value.find("reason");
    if (reason != value.end() && !reason->is_null()) {
        if (!reason->is_string())
            return std::nullopt;
        check.reason = platform::toQString(reason->get<std::string>());
    }
    const auto listed = value.find("suggestions");
    if (listed != value.end() && !listed->is_null()) {
        if (!listed->is_array())
            return std::nullopt;
        check.suggestions = textsAt(value, "suggestions");
    }
    return check;
}

Json AddressCheck::toJson() const {
    Json listed = Json::array();
    for (const QString& entry : suggestions)
        listed.push_back(platform::toStdString(entry));
    Json json = Json::object();
    json["available"] = available;
    json["name"] = platform::toStdString(name);
    json["url"] = platform::toStdString(url);
    // Keeps unset and empty apart: no reason is written as null, an empty reason as "".
    json["reason"] = reason ? Json(platform::toStdString(*reason)) : Json(nullptr);
    json["suggestion"] = platform::toStdString(suggestion);
    json["suggestions"] = std::move(listed);
    return json;
}

} // namespace harlune
