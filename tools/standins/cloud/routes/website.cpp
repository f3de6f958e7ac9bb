// A website's address and its own domains, under "/api/t/{tenant}/sites/{site}": "/address" (GET, and POST
// {"name", "confirmation", "confirmed"} to change it) and "/domains" (GET, POST {"domain"} to connect one),
// "/domains/check" (POST {"domain"}: test it again), "/domains/main" (PUT {"domain"}: the main address, null
// for the site's own) and "/domains/{domain}" (DELETE). Members read; owners and admins change the address;
// owners, admins and members with "website_manage" change the domains. A site's address starts as the
// business's slug under the service's domain. Names are 3 to 30 lower-case letters, digits or hyphens,
// at most one change in 30 days; every earlier name stays reserved for the business that had it.
//
// The control route "/_standin/website" plays the service's side: it moves a domain's status on, lays a
// problem or a refusal of its checks, lays any domain list (malformed entries too), sets the address and
// makes the address change ask for a step-up. Kept in the state file, in a table made on first use.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "tools/standins/cloud/account_json.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"
#include "tools/standins/cloud/sqlite_file.h"

#include <QRegularExpression>

#include <optional>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace website_site_routes {

using platform::http::Request;
using platform::http::Response;

const char* const kServiceDomain = "brenvik.site";
const char* const kCnameTarget = "edge.brenvik.site";
// Both edge addresses come from ranges set aside for documentation, so records that show them lead
// to no real host.
const char* const kEdgeIpv4 = "203.0.113.10";
const char* const kEdgeIpv6 = "2001:db8::10";
const char* const kGoogleEditor = "https://business.google.com/edit/website";
// The LL suffix matters: 30 days are 2,592,000,000 ms, more than a 32-bit int can hold.
constexpr qint64 kChangeGapMs = 30LL * 24 * 3600 * 1000;
constexpr qsizetype kLongestDomain = 253;
// Bounds the list on both ways in: the control route accepts up to 50 entries, and connectDomain
// refuses once 50 are there.
constexpr std::size_t kMostLaidDomains = 50;

// Safe to repeat, since the statement does nothing when the table exists. storedSite runs it
// before its query, so routes that go through siteCall can rely on the table.
void ensureWebsiteTable(CloudState& state) {
    state.file().run(
        "CREATE TABLE IF NOT EXISTS website_sites (business TEXT NOT NULL, site INTEGER NOT NULL, "
        "body TEXT NOT NULL, PRIMARY KEY (business, site))");
}

// A site id is written in decimal digits; anything else names no site.
qint64 websiteSiteOf(const Request& request) {
    const QString text = request.param(QStringLiteral("site"));
    bool ok = false;
    const qint64 site = text.toLongLong(&ok);
    // Comparing with the number written back refuses other spellings of the same id: "007" and
    // "+7" both parse as 7 but do not equal "7". One site therefore has one path.
    if (!ok || site <= 0 || text != QString::number(site))
        throw notFound();
    return site;
}

// What a site starts with: its business's slug as its name, no domains.
Json freshSite(const BusinessRecord& business) {
    // This is also what a reset returns to. A null "changedAtMs" means that no change has been
    // made yet, so the first one is not held back by the 30-day gap.
    return Json{{"name", platform::toStdString(business.slug)},
                {"domain", kServiceDomain},
                {"changedAtMs", nullptr},
                {"stepUp", false},
                {"reserved", Json::array()},
                {"domains", Json::array()}};
}

// Reads the site without creating a row: until something calls keepSite, the answer is built
// afresh from the business's slug.
Json storedSite(CloudState& state, const BusinessRecord& business, qint64 site) {
    ensureWebsiteTable(state);
    if (const auto row = state.file().row("SELECT body FROM website_sites WHERE business = ? AND site = ?",
                                          {business.id, site})) {
        // A body that does not parse, or is not an object, is passed over and the site starts
        // again from its defaults, so callers can count on getting an object.
        if (auto kept = platform::parseJson(row->at(0).toString()); kept && kept->is_object())
            return std::move(*kept);
    }
    return freshSite(business);
}

// The primary key is business and site together, so this replaces the site's earlier row. The
// whole body is written: callers must pass everything they loaded, not just the members they
// changed.
void keepSite(CloudState& state, const QString& business, qint64 site, const Json& body) {
    state.file().run("INSERT OR REPLACE INTO website_sites (business, site, body) VALUES (?, ?, ?)",
                     {business, site, platform::dumpJsonQ(body)});
}

// Gives an empty text for a member that is missing or of another type, since the control route can
// lay entries of any shape.
QString textOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? platform::stringOf(*found) : QString();
}

QString siteHost(const Json& site) {
    return textOf(site, "name") + u'.' + textOf(site, "domain");
}

QString siteUrl(const Json& site) {
    return QStringLiteral("https://") + siteHost(site);
}

Json addressAnswer(const Json& site) {
    Json answer{{"url", platform::toStdString(siteUrl(site))}, {"domain", site.value("domain", Json(""))}};
    // The editor's link is sent only together with a task, so laying "googleEditorUrl" on its own
    // does not show in the answer.
    if (site.contains("googleTask")) {
        answer["google_task"] = site["googleTask"];
        answer["google_editor_url"] = site.value("googleEditorUrl", Json(kGoogleEditor));
    }
    return answer;
}

// The domain entries that the routes act on: objects with a text "domain".
Json* entryOf(Json& site, const QString& domain) {
    // On a site without the member, operator[] adds a null "domains", so the type is tested before
    // the loop. The pointer returned leads into this array and is valid only until the array is
    // changed or replaced. With duplicate entries the first one is found.
    Json& domains = site["domains"];
    if (!domains.is_array())
        return nullptr;
    for (Json& entry : domains) {
        if (entry.is_object() && textOf(entry, "domain") == domain)
            return &entry;
    }
    return nullptr;
}

// Members whose names start with "_" are the stand-in's own.
Json publicEntry(const Json& entry) {
    // Malformed entries that are not objects go out exactly as they were laid.
    if (!entry.is_object())
        return entry;
    Json shown = Json::object();
    for (auto member = entry.begin(); member != entry.end(); ++member) {
        if (!member.key().empty() && member.key().front() != '_')
            shown[member.key()] = member.value();
    }
    return shown;
}

Json domainsAnswer(const Json& site) {
    // The site's own host is the main one unless an entry claims it. If a laid list marks several
    // entries as main, the last one with a domain text wins.
    QString main = siteHost(site);
    const Json& domains = site.contains("domains") ? site["domains"] : Json();
    if (domains.is_array()) {
        for (const Json& entry : domains) {
            if (entry.is_object() && entry.value("main", Json(false)) == Json(true) &&
                !textOf(entry, "domain").isEmpty())
                main = textOf(entry, "domain");
        }
    }
    Json answer{{"main_host", platform::toStdString(main)},
                {"site_host", platform::toStdString(siteHost(site))},
                {"cname_target", kCnameTarget}};
    // A site laid without a list answers none, as an older service does.
    if (domains.is_array()) {
        Json shown = Json::array();
        for (const Json& entry : domains)
            shown.push_back(publicEntry(entry));
        // There are three outcomes: a list is answered as a list, a site flagged "domainsAbsent"
        // gets no member at all, and any other value that is not a list is answered as null.
        answer["domains"] = std::move(shown);
    } else if (!site.contains("domainsAbsent")) {
        answer["domains"] = nullptr;
    }
    return answer;
}

// "optional" marks the record of the twin host, which newDomainEntry adds beside the ones the
// domain itself needs.
Json dnsRecord(const char* type, const QString& name, const char* value, bool optional) {
    return Json{
        {"type", type}, {"name", platform::toStdString(name)}, {"value", value}, {"optional", optional}};
}

// The zone is the domain's last two labels; a bare domain points its A and AAAA records at the edge and
// its www twin redirects, a www host is a CNAME whose bare twin redirects, any other host a CNAME alone.
Json newDomainEntry(const QString& domain) {
    const QStringList labels = domain.split(u'.');
    // "shop.example.com" has three labels, so the zone is "example.com"; with two labels or fewer
    // the domain is its own zone.
    const QString zone = labels.size() <= 2 ? domain : labels.mid(labels.size() - 2).join(u'.');
    // Cuts off the zone and the dot before it: "shop.example.com" has 16 characters and its zone
    // 11, so the first 16 - 11 - 1 = 4 remain, "shop". "@" stands for the zone itself, as in zone
    // files.
    const QString name = domain == zone ? QStringLiteral("@") : domain.left(domain.size() - zone.size() - 1);
    Json records = Json::array();
    if (name == u"@") {
        records.push_back(dnsRecord("A", name, kEdgeIpv4, false));
        records.push_back(dnsRecord("AAAA", name, kEdgeIpv6, false));
        records.push_back(dnsRecord("CNAME", QStringLiteral("www"), kCnameTarget, true));
    } else {
        records.push_back(dnsRecord("CNAME", name, kCnameTarget, false));
        if (name == u"www")
            records.push_back(dnsRecord("A", QStringLiteral("@"), kEdgeIpv4, true));
    }
    // A new entry starts as pending, and no site route moves the status on; that takes the control
    // route. Until it is "live", setMainDomain refuses it.
    return Json{{"domain", platform::toStdString(domain)},
                {"status", "pending"},
                {"main", false},
                {"zone", platform::toStdString(zone)},
                {"records", std::move(records)}};
}

// What the site routes share at their start. The body is a private copy of the stored site:
// changes to it are lost unless the handler passes it to keepSite.
struct SiteCall {
    Member member;
    qint64 site = 0;
    Json body;
};

// Membership is checked before the site id is read or the body loaded, so a caller outside the
// business learns nothing about its sites.
SiteCall siteCall(CloudState& state, const Request& request) {
    Member member = requireMember(state, request);
    const qint64 site = websiteSiteOf(request);
    // Must come before the member is moved into the result, because it still reads the member's
    // business.
    Json body = storedSite(state, member.business(), site);
    return SiteCall{std::move(member), site, std::move(body)};
}

// Wider than the role check in changeAddress: a member with another role gets through with the
// "website_manage" permission.
void requireDomainManager(const Member& member) {
    const QString& role = member.membership.role;
    if (role == u"owner" || role == u"admin")
        return;
    if (member.membership.permissions && member.membership.permissions->contains(u"website_manage"))
        return;
    throw forbidden();
}

// The domain named by a body: a text as sent.
QString bodyDomain(const Json& body) {
    const auto found = body.find("domain");
    if (found == body.end() || !found->is_string())
        throw badRequest(QStringLiteral("\"domain\" must be a text."), "domain");
    return platform::stringOf(*found);
}

Response getAddress(CloudState& state, const Request& request) {
    const SiteCall call = siteCall(state, request);
    return Response::json(addressAnswer(call.body));
}

// Compares a name with the stored sites of all businesses. If one business moves from "cafe" to
// "bistro", another is refused "cafe", but the first may take it back. It needs the table to
// exist, which siteCall has seen to.
bool nameTaken(CloudState& state, const QString& business, qint64 site, const QString& name) {
    for (const QVariantList& row : state.file().rows("SELECT business, site, body FROM website_sites")) {
        const std::optional<Json> other = platform::parseJson(row.at(2).toString());
        if (!other || !other->is_object())
            continue;
        // The site being changed is left out for its current name only; another site of the same
        // business still blocks the name.
        const bool same = row.at(0).toString() == business && row.at(1).toLongLong() == site;
        if (!same && textOf(*other, "name") == name)
            return true;
        // An earlier name stays with its business.
        if (row.at(0).toString() != business && other->value("reserved", Json::array()).is_array()) {
            for (const Json& kept : (*other)["reserved"]) {
                if (kept.is_string() && platform::stringOf(kept) == name)
                    return true;
            }
        }
    }
    return false;
}

// The checks run from who may ask to what is asked, and the site is written only after the last
// one, so a refused request leaves the address and its 30-day gap as they were.
Response changeAddress(CloudState& state, const Request& request) {
    SiteCall call = siteCall(state, request);
    requireRole(call.member, {"owner", "admin"});
    const AccountRecord& account = call.member.caller.account;
    // Asked only of sites where the control route has set "stepUp". The account's elevation must
    // end later than now; a missing one or one that ends at this moment does not count. The flag
    // stays set afterwards, so a later change asks again.
    if (call.body.value("stepUp", Json(false)) == Json(true) &&
        !(account.elevatedUntilMs && *account.elevatedUntilMs > state.nowMs())) {
        Json methods = Json::array();
        for (const QString& method : stepUpMethods(account))
            methods.push_back(platform::toStdString(method));
        throw CloudError(403, QStringLiteral("stepup_required"), QStringLiteral("Confirm it’s you to go on."),
                         Json{{"area", "website"}, {"methods", std::move(methods)}, {"phone", nullptr}});
    }
    const Json body = bodyObject(request);
    // An absent "confirmed" is refused just like false, because an empty optional does not equal
    // true.
    if (optionalBool(body, "confirmed") != true)
        throw CloudError(400, QStringLiteral("confirmation_required"),
                         QStringLiteral("Confirm the address change."));
    // An empty name is one more name the rule refuses.
    const QString name = optionalText(body, "name").value_or(QString());
    const QString confirmation = optionalText(body, "confirmation").value_or(QString());
    // The first and last characters exclude the hyphen and the middle takes 1 to 28, which gives
    // the 3 to 30 in total: "a-b" passes, "ab" and "-ab" do not.
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9](?:[a-z0-9-]{1,28})[a-z0-9]$"));
    if (!allowed.match(name).hasMatch())
        throw CloudError(400, QStringLiteral("invalid_name"),
                         QStringLiteral("Use 3 to 30 lower-case letters, digits or hyphens, not starting or "
                                        "ending with a hyphen."),
                         Json{{"field", "name"}});
    if (name == textOf(call.body, "name"))
        throw CloudError(400, QStringLiteral("same_name"), QStringLiteral("That is your address already."),
                         Json{{"field", "name"}});
    // The confirmation must equal this text exactly, with the scheme and without a closing slash.
    // It uses the site's stored domain, which the control route may have changed.
    const QString wanted = QStringLiteral("https://") + name + u'.' + textOf(call.body, "domain");
    if (confirmation != wanted)
        throw CloudError(400, QStringLiteral("confirmation_mismatch"),
                         QStringLiteral("Type the full new address exactly as shown to confirm."),
                         Json{{"field", "confirmation"}});
    if (nameTaken(state, call.member.business().id, call.site, name))
        throw CloudError(409, QStringLiteral("name_taken"),
                         QStringLiteral("That address is taken. Try another."), Json{{"field", "name"}});
    const Json changedAt = call.body.value("changedAtMs", Json());
    // A change made at 0 ms blocks the next one up to 2,591,999,999 ms; at 2,592,000,000 it is
    // allowed. A null time skips the test.
    if (changedAt.is_number_integer() && changedAt.get<qint64>() + kChangeGapMs > state.nowMs())
        throw CloudError(429, QStringLiteral("address_change_limit"),
                         QStringLiteral("Your address changed less than 30 days ago. Contact Brenvik if you "
                                        "need to change it sooner."));
    Json reserved = call.body.value("reserved", Json::array());
    if (!reserved.is_array())
        reserved = Json::array();
    // The old name must be added before "name" is overwritten below, or it would be lost and
    // another business could take it. Going back to an earlier name does not remove it from the
    // list.
    reserved.push_back(call.body.value("name", Json("")));
    call.body["reserved"] = std::move(reserved);
    call.body["name"] = platform::toStdString(name);
    call.body["changedAtMs"] = state.nowMs();
    // From now on address answers carry this task; it stays until a later change rewrites it or
    // the control route removes or replaces it.
    call.body["googleTask"] =
        platform::toStdString(QStringLiteral("Change the website on your Google profile to ") + wanted +
                              QStringLiteral(" so that Google links to it."));
    call.body["googleEditorUrl"] = kGoogleEditor;
    keepSite(state, call.member.business().id, call.site, call.body);
    return Response::json(addressAnswer(call.body));
}

Response getDomains(CloudState& state, const Request& request) {
    const SiteCall call = siteCall(state, request);
    return Response::json(domainsAnswer(call.body));
}

// Tests the text from the plainest mistake to the most specific, so that each refusal has a
// fitting message, and looks at the stored list last.
Response connectDomain(CloudState& state, const Request& request) {
    SiteCall call = siteCall(state, request);
    requireDomainManager(call.member);
    // Lower-cased before it is compared and stored, so "Example.com" and "example.com" count as
    // one domain here.
    const QString domain = bodyDomain(bodyObject(request)).toLower();
    static const QRegularExpression blank(QStringLiteral("\\s"));
    if (domain.isEmpty())
        throw CloudError(400, QStringLiteral("domain_required"),
                         QStringLiteral("Enter your domain, like www.example.com."),
                         Json{{"field", "domain"}});
    if (domain.contains(blank))
        throw CloudError(400, QStringLiteral("invalid_domain"),
                         QStringLiteral("A domain name can’t contain spaces."), Json{{"field", "domain"}});
    if (domain.size() > kLongestDomain)
        throw CloudError(400, QStringLiteral("invalid_domain"),
                         QStringLiteral("A domain name can’t be longer than 253 characters."),
                         Json{{"field", "domain"}});
    if (!domain.contains(u'.') || domain.startsWith(u'.') || domain.endsWith(u'.'))
        throw CloudError(400, QStringLiteral("invalid_domain"),
                         QStringLiteral("Enter the whole domain, like www.example.com."),
                         Json{{"field", "domain"}});
    // The site's own host is tested separately because the control route can give a site a domain
    // other than the service's.
    if (domain == siteHost(call.body) || domain.endsWith(QStringLiteral(".") + QLatin1String(kServiceDomain)))
        throw CloudError(400, QStringLiteral("invalid_domain"),
                         QStringLiteral("That is a Brenvik address. Enter a domain you own."),
                         Json{{"field", "domain"}});
    // Looks at this site's list alone; the same domain on another site is not noticed.
    if (entryOf(call.body, domain))
        throw CloudError(409, QStringLiteral("domain_taken"),
                         QStringLiteral("This domain is connected already."), Json{{"field", "domain"}});
    // A site laid without a list gets an empty one here, since push_back below needs an array or
    // null.
    if (!call.body["domains"].is_array())
        call.body["domains"] = Json::array();
    if (call.body["domains"].size() >= kMostLaidDomains)
        throw CloudError(409, QStringLiteral("too_many_domains"),
                         QStringLiteral("Disconnect a domain first."));
    call.body["domains"].push_back(newDomainEntry(domain));
    // The flag must go once there is a list, so that the stored site does not say both that it has
    // domains and that it has none.
    call.body.erase("domainsAbsent");
    keepSite(state, call.member.business().id, call.site, call.body);
    return Response::json(domainsAnswer(call.body));
}

// Never returns null: an unknown domain ends the request with a 404. The pointer has the same
// limits as the one from entryOf.
Json* requireEntry(Json& site, const QString& domain) {
    Json* entry = entryOf(site, domain);
    if (!entry)
        throw CloudError(404, QStringLiteral("domain_not_found"),
                         QStringLiteral("This domain is not connected."));
    return entry;
}

// A laid refusal stays until the control route takes it back.
Response checkDomain(CloudState& state, const Request& request) {
    SiteCall call = siteCall(state, request);
    requireDomainManager(call.member);
    Json* entry = requireEntry(call.body, bodyDomain(bodyObject(request)));
    // Nothing is saved on a refusal, so "checked_at" keeps its earlier value. The fallbacks are
    // for entries laid through "domains", whose "_refusal" has not been checked as updateDomains
    // checks one.
    if (const auto refusal = entry->find("_refusal"); refusal != entry->end() && refusal->is_object())
        throw CloudError(refusal->value("status", 500),
                         platform::stringOf(refusal->value("code", Json("check_failed"))),
                         platform::stringOf(refusal->value("message", Json("The check failed."))));
    (*entry)["checked_at"] = platform::toStdString(isoTimeText(state.nowMs()));
    // A passed check records its time alone; status and problem stay as the control route left
    // them.
    keepSite(state, call.member.business().id, call.site, call.body);
    return Response::json(domainsAnswer(call.body));
}

Response setMainDomain(CloudState& state, const Request& request) {
    SiteCall call = siteCall(state, request);
    requireDomainManager(call.member);
    const Json body = bodyObject(request);
    const auto named = body.find("domain");
    // A missing member is an error and not the same as null, so a request cannot reset the main
    // address by leaving "domain" out.
    if (named == body.end() || !(named->is_null() || named->is_string()))
        throw badRequest(QStringLiteral("\"domain\" must be a text or null."), "domain");
    // Stays null when the body names no domain. The loop below then matches no entry, clears each
    // "main", and the site's own host becomes the main one again.
    Json* chosen = nullptr;
    if (named->is_string()) {
        chosen = requireEntry(call.body, platform::stringOf(*named));
        if (chosen->value("status", Json()) != Json("live"))
            throw CloudError(409, QStringLiteral("domain_not_live"),
                             QStringLiteral("Only a live domain can be the main address."));
    }
    if (call.body["domains"].is_array()) {
        for (Json& entry : call.body["domains"]) {
            // Comparing addresses rather than names marks exactly one entry, even if a laid list
            // holds the same domain twice. This works because the array is not resized after the
            // entry was looked up.
            if (entry.is_object())
                entry["main"] = &entry == chosen;
        }
    }
    keepSite(state, call.member.business().id, call.site, call.body);
    return Response::json(domainsAnswer(call.body));
}

// No special case is needed for the main domain: once its entry is gone, domainsAnswer falls back
// to the site's own host.
Response disconnectDomain(CloudState& state, const Request& request) {
    SiteCall call = siteCall(state, request);
    requireDomainManager(call.member);
    const QString domain = request.param(QStringLiteral("domain"));
    // Called for its 404 alone. It also ensures that "domains" is an array before the loop walks
    // it.
    requireEntry(call.body, domain);
    Json kept = Json::array();
    for (const Json& entry : call.body["domains"]) {
        // Drops all entries with this domain, duplicates included, and keeps malformed entries
        // that are not objects.
        if (!(entry.is_object() && textOf(entry, "domain") == domain))
            kept.push_back(entry);
    }
    call.body["domains"] = std::move(kept);
    keepSite(state, call.member.business().id, call.site, call.body);
    return Response::json(domainsAnswer(call.body));
}

// Changes only the members that are given. A bad member throws halfway through, which does no harm
// because the caller works on a copy and saves at the end.
void layAddress(Json& site, const Json& address) {
    if (!address.is_object())
        throw badRequest(QStringLiteral("\"address\" must be an object."), "address");
    // The name is not held to the rule for new names in changeAddress, so a test can lay an
    // address that the route itself would refuse.
    for (const char* key : {"name", "domain", "googleEditorUrl"}) {
        if (address.contains(key)) {
            if (!address[key].is_string())
                throw badRequest(QStringLiteral("\"%1\" must be a text.").arg(QLatin1String(key)), "address");
            site[key] = address[key];
        }
    }
    if (address.contains("googleTask")) {
        // Null removes the member instead of storing it, because addressAnswer goes by its
        // presence.
        if (address["googleTask"].is_null())
            site.erase("googleTask");
        else
            site["googleTask"] = address["googleTask"];
    }
    if (address.contains("stepUp")) {
        if (!address["stepUp"].is_boolean())
            throw badRequest(QStringLiteral("\"stepUp\" must be true or false."), "address");
        site["stepUp"] = address["stepUp"];
    }
    if (address.contains("changedAt")) {
        if (!address["changedAt"].is_null() && !address["changedAt"].is_number_integer())
            throw badRequest(QStringLiteral("\"changedAt\" must be milliseconds or null."), "address");
        // A time in the past lets a test try the 30-day gap without waiting; null lifts it.
        site["changedAtMs"] = address["changedAt"];
    }
}

// {"<domain>": {"status"?, "problem"? (null takes it back), "checkedAt"?, "refusal"? ({"status", "code",
// "message"}, null takes it back)}}.
void updateDomains(Json& site, const Json& updates) {
    if (!updates.is_object())
        throw badRequest(QStringLiteral("\"update\" must be an object by domain."), "update");
    for (auto update = updates.begin(); update != updates.end(); ++update) {
        // Finds entries in the working copy, so an update can name a domain that was laid by
        // "domains" in the same request.
        Json* entry = entryOf(site, platform::toQString(update.key()));
        if (!entry)
            throw CloudError(404, QStringLiteral("not_found"),
                             QStringLiteral("No domain \"%1\".").arg(platform::toQString(update.key())));
        const Json& change = update.value();
        if (!change.is_object())
            throw badRequest(QStringLiteral("Each update must be an object."), "update");
        // Pairs the name in the request with the name in the entry. "_refusal" has the underscore
        // that makes publicEntry hide it.
        const std::pair<const char*, const char*> members[] = {{"status", "status"},
                                                               {"problem", "problem"},
                                                               {"checkedAt", "checked_at"},
                                                               {"refusal", "_refusal"}};
        for (const auto& [given, stored] : members) {
            if (!change.contains(given))
                continue;
            // Null takes a member away and an absent member leaves it alone, so the two are kept
            // apart.
            if (change[given].is_null())
                entry->erase(stored);
            else
                (*entry)[stored] = change[given];
        }
        if (const auto refusal = entry->find("_refusal"); refusal != entry->end()) {
            const Json status = refusal->value("status", Json());
            if (!refusal->is_object() || !status.is_number_integer() || status.get<int>() < 400 ||
                status.get<int>() > 599 || !refusal->value("code", Json()).is_string() ||
                !refusal->value("message", Json()).is_string())
                throw badRequest(
                    QStringLiteral("A refusal is {\"status\" (400 to 599), \"code\", \"message\"}."),
                    "update");
        }
    }
}

// POST "/_standin/website" {"business", "site", "reset"?, "address"? ({"name"?, "domain"?, "googleTask"?,
// "googleEditorUrl"?, "stepUp"?, "changedAt"?}), "domains"? (any list of entries; null: answers without
// the list), "update"?}: answers {"address", "domains"}, what the site's routes answer now.
Response controlWebsite(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    // The business comes from the body here, since this route has no tenant in its path.
    const BusinessRecord business = controlBusiness(state, body);
    const auto site = body.find("site");
    if (site == body.end() || !site->is_number_integer() || site->get<qint64>() <= 0)
        throw badRequest(QStringLiteral("\"site\" must be a site's app id."), "site");
    const qint64 app = site->get<qint64>();
    ensureWebsiteTable(state);
    // A reset starts from the defaults without reading the stored row; the other members of the
    // same request are then applied on top of them.
    Json kept = body.value("reset", Json(false)) == Json(true) ? freshSite(business)
                                                               : storedSite(state, business, app);
    if (body.contains("address"))
        layAddress(kept, body["address"]);
    // Comes before "update", so that updates act on the new list and not on the one it replaces.
    if (body.contains("domains")) {
        const Json& domains = body["domains"];
        if (domains.is_null()) {
            kept.erase("domains");
            // The flag tells a list left out on purpose from one that is merely not a list;
            // domainsAnswer answers null for the latter.
            kept["domainsAbsent"] = true;
        } else if (domains.is_array() && domains.size() <= kMostLaidDomains) {
            // Entries are stored as given, without a check of their shape; the routes that read
            // them test each entry's type themselves.
            kept["domains"] = domains;
            kept.erase("domainsAbsent");
        } else {
            throw badRequest(QStringLiteral("\"domains\" must be a list of at most 50 entries, or null."),
                             "domains");
        }
    }
    if (body.contains("update"))
        updateDomains(kept, body["update"]);
    // The single write of this route: an error in any part above leaves the stored site as it was,
    // even when earlier parts were fine.
    keepSite(state, business.id, app, kept);
    return Response::json(Json{{"address", addressAnswer(kept)}, {"domains", domainsAnswer(kept)}});
}

// The request is taken by value so that the coroutine's frame owns it; the lambda refers to that
// copy.
QCoro::Task<Response> controlWebsiteRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlWebsite(*state, request); };
    co_return controlAnswer(work);
}

} // namespace website_site_routes
} // namespace

void addWebsiteRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace website_site_routes;
    // "{tenant}" and "{site}" are the parameters that siteCall depends on, so a new route built on
    // it needs both in its path.
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/sites/{site}/address", getAddress);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/sites/{site}/address", changeAddress);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/sites/{site}/domains", getDomains);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/sites/{site}/domains", connectDomain);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/sites/{site}/domains/check", checkDomain);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/sites/{site}/domains/main", setMainDomain);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/sites/{site}/domains/{domain}", disconnectDomain);
}

// Registered on the router itself rather than among the cloud routes. The handler holds a bare
// pointer, so the state must outlive the router's use of it.
void addWebsiteControlRoute(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/website"), [s](platform::http::Request request) {
        return website_site_routes::controlWebsiteRoute(s, std::move(request));
    });
}

} // namespace cloud_standin
