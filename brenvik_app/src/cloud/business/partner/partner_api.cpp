/*
 * Turns partner operations into requests on a tenant's paths, and JSON answers into records. An
 * operation builds its path and, where needed, a body, hands both to sendPartner() and returns
 * JSON; running the matching fromJson() is left to the caller. Those readers are lenient: a list
 * that is missing or of the wrong type becomes empty, and a flag counts only when it is a JSON
 * true. Fetching a signed agreement is stricter, as it takes one member out of the answer and
 * throws when that is not an object.
 */
#include "brenvik_app/src/cloud/business/partner/partner_api.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QUrl>

namespace brenvik {

namespace {
namespace partner_wire {

// The reference can point into `object`, which therefore has to outlive it.
const Json& memberOf(const Json& object, const char* key) {
    return platform::fields::member(object, key);
}

// A strict comparison: null or the string "true" is false, so a flag of the wrong type reads as
// not set.
bool isTrue(const Json& object, const char* key) {
    return memberOf(object, key) == Json(true);
}

// Returns a copy, so the record does not depend on the answer it was read from, and later lookups
// always have an object to work on.
Json objectOrEmpty(const Json& object, const char* key) {
    const Json& value = memberOf(object, key);
    return value.is_object() ? value : Json::object();
}

// Each element of a list in its text form; a missing or non-list value is no element.
QStringList textsOf(const Json& object, const char* key) {
    QStringList texts;
    const Json& list = memberOf(object, key);
    if (!list.is_array())
        return texts;
    for (const Json& entry : list) {
        // Null entries are skipped while other types are kept as text: ["a", null, 5] gives two
        // elements.
        if (!entry.is_null())
            texts.append(platform::fields::textForm(entry));
    }
    return texts;
}

// Record needs a static fromJson(). Entries that are not objects are dropped, so a position in the
// result may differ from the one in the answer: an object, a number and an object give two
// records.
template <typename Record>
std::vector<Record> objectsOf(const Json& object, const char* key) {
    std::vector<Record> records;
    const Json& list = memberOf(object, key);
    if (!list.is_array())
        return records;
    records.reserve(list.size());
    for (const Json& entry : list) {
        if (entry.is_object())
            records.push_back(Record::fromJson(entry));
    }
    return records;
}

// Keeps "no version" apart from a version whose texts happen to be empty.
std::optional<AgreementVersion> versionOf(const Json& object, const char* key) {
    const Json& value = memberOf(object, key);
    if (!value.is_object())
        return std::nullopt;
    return AgreementVersion::fromJson(value);
}

// An id from outside as exactly one path segment.
QString idSegment(const QString& id) {
    return pathSegment(id);
}

// Built outside the coroutines: g++ 12 mishandles braced JSON initialisers inside them.
RequestOptions numberBody(const QString& number) {
    RequestOptions options;
    // The inner braces form a name and value pair, so "123" is sent as the object {"number":
    // "123"}.
    options.body = Json{{"number", platform::toStdString(number)}};
    return options;
}

// The branch keys the request takes, in their order.
Json branchBody(const Json& fields) {
    // A key absent from `fields` stays absent, one that is null is sent as null, and a member
    // outside the list is dropped. If `fields` is no object, the body is {}.
    Json body = Json::object();
    for (const char* key :
         {"name", "address", "postcode", "localAuthority", "fhrsId", "registrationConfirmed"}) {
        if (fields.is_object() && fields.contains(key))
            body[key] = fields[key];
    }
    return body;
}

RequestOptions withBody(Json body) {
    RequestOptions options;
    options.body = std::move(body);
    return options;
}

// The arguments are taken by value because the request can still be waiting when the caller's
// temporaries are gone. `api` is a plain pointer and has to outlive the request.
QCoro::Task<Json> sendPartner(ControlApi* api, QByteArray method, QString path, RequestOptions options) {
    auto request = api->send(std::move(method), std::move(path), std::move(options));
    Json answer = co_await std::move(request);
    co_return answer;
}

} // namespace partner_wire
} // namespace

// `rest` is appended unchanged, so it must start with a slash and have its ids encoded already.
// Tenant "a/b" with "/partner" gives "/api/t/a%2Fb/partner".
QString partnerTenantPath(const QString& tenant, const QString& rest) {
    // Percent-encoding leaves dots as they are, so "." and ".." would still act as path steps, and
    // an empty tenant would leave an empty segment. The operations below build their path inside
    // the coroutine, so this exception reaches whoever awaits the task, and nothing has been sent.
    if (tenant.isEmpty() || tenant == u"." || tenant == u"..")
        throw ApiException(0, QStringLiteral("client_error"),
                           transportMessage(QStringLiteral("client_error")));
    // The marks a URI component keeps besides the unreserved ones.
    return QStringLiteral("/api/t/") + QString::fromLatin1(QUrl::toPercentEncoding(tenant, "!*'()")) + rest;
}

// Does not insist on a string: another type goes through textForm() too, so this cannot be used to
// check the type of a member.
QString partnerText(const Json& object, const char* key) {
    return platform::fields::textForm(partner_wire::memberOf(object, key));
}

PartnerBranch PartnerBranch::fromJson(const Json& json) {
    PartnerBranch branch;
    branch.id = partnerText(json, "id");
    branch.name = partnerText(json, "name");
    branch.address = partnerText(json, "address");
    branch.postcode = partnerText(json, "postcode");
    branch.localAuthority = partnerText(json, "localAuthority");
    // Only a JSON number is taken; the string "123" leaves the field as it was constructed.
    if (const Json& fhrs = partner_wire::memberOf(json, "fhrsId"); fhrs.is_number())
        branch.fhrsId = platform::fields::truncatedInteger(fhrs);
    branch.rating = partnerText(json, "rating");
    branch.registrationConfirmed = partner_wire::isTrue(json, "registrationConfirmed");
    return branch;
}

PartnerAnswer PartnerAnswer::fromJson(const Json& json) {
    PartnerAnswer answer;
    answer.canManage = partner_wire::isTrue(json, "canManage");
    answer.profile = partner_wire::objectOrEmpty(json, "profile");
    answer.branches = partner_wire::objectsOf<PartnerBranch>(json, "branches");
    answer.capabilities = partner_wire::objectOrEmpty(json, "capabilities");
    answer.verificationMissing = partner_wire::textsOf(json, "verificationMissing");
    // Reads from the capabilities stored above, so that assignment has to come first. Capabilities
    // that were no object have become {} by then and give no blockers.
    answer.blockers = partner_wire::textsOf(answer.capabilities, "blockers");
    return answer;
}

// An unknown key reads as false, the same as a capability that is switched off.
bool PartnerAnswer::capability(const char* key) const {
    return partner_wire::isTrue(capabilities, key);
}

namespace {
namespace partner_wire {
CompanyOfficer officerOf(const Json& json) {
    return CompanyOfficer{partnerText(json, "name"), partnerText(json, "role")};
}
} // namespace partner_wire
} // namespace

CompanyAnswer CompanyAnswer::fromJson(const Json& json) {
    CompanyAnswer answer;
    answer.profile = partner_wire::objectOrEmpty(json, "profile");
    if (const Json& officers = partner_wire::memberOf(json, "officers"); officers.is_array()) {
        for (const Json& officer : officers) {
            // An entry of another type is skipped and the readable officers are kept.
            if (officer.is_object())
                answer.officers.push_back(partner_wire::officerOf(officer));
        }
    }
    return answer;
}

AgreementVersion AgreementVersion::fromJson(const Json& json) {
    AgreementVersion version;
    version.id = partnerText(json, "id");
    version.version = partnerText(json, "version");
    version.label = partnerText(json, "label");
    version.status = partnerText(json, "status");
    version.legalReviewed = partner_wire::isTrue(json, "legalReviewed");
    return version;
}

SignedAgreementEntry SignedAgreementEntry::fromJson(const Json& json) {
    SignedAgreementEntry entry;
    entry.id = partnerText(json, "id");
    entry.version = partnerText(json, "version");
    entry.signatoryName = partnerText(json, "signatoryName");
    entry.signatoryRole = partnerText(json, "signatoryRole");
    entry.acceptedAt = partnerText(json, "acceptedAt");
    return entry;
}

AgreementAnswer AgreementAnswer::fromJson(const Json& json) {
    AgreementAnswer answer;
    // Either version may be absent, so both have to be tested before use.
    answer.current = partner_wire::versionOf(json, "current");
    answer.draft = partner_wire::versionOf(json, "draft");
    answer.needed = partner_wire::isTrue(json, "needed");
    answer.dueBy = partnerText(json, "dueBy");
    answer.text = partnerText(json, "text");
    // The list is called "signed" in the JSON, a reserved word in C++ that cannot name a field.
    answer.signedVersions = partner_wire::objectsOf<SignedAgreementEntry>(json, "signed");
    return answer;
}

SignedCopy SignedCopy::fromJson(const Json& json) {
    // Anchored as a whole: "$" alone would let a trailing line break through.
    static const QRegularExpression digest(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{64}")));
    SignedCopy copy;
    copy.version = partnerText(json, "version");
    copy.text = partnerText(json, "text");
    copy.signatoryName = partnerText(json, "signatoryName");
    copy.signatoryRole = partnerText(json, "signatoryRole");
    copy.acceptedAt = partnerText(json, "acceptedAt");
    const QString sha = partnerText(json, "sha256");
    // Only exactly 64 hexadecimal digits are kept, in lower case so that copies compare equal
    // whatever case was sent. With 63 digits, or a stray character, the field stays as
    // constructed.
    if (digest.match(sha).hasMatch())
        copy.sha256 = sha.toLower();
    return copy;
}

OwnershipView OwnershipView::fromJson(const Json& json) {
    OwnershipView view;
    view.enabled = partner_wire::isTrue(json, "enabled");
    view.confirmed = partner_wire::isTrue(json, "confirmed");
    view.warnings = partner_wire::textsOf(json, "warnings");
    if (const Json& checks = partner_wire::memberOf(json, "checks"); checks.is_array()) {
        for (const Json& check : checks) {
            // Only checks that could not be made become notes. A check with another result is
            // skipped even if it carries a warning, since view.warnings is filled from the
            // separate list above.
            if (!check.is_object() || partnerText(check, "result") != u"not_checkable")
                continue;
            const QString warning = partnerText(check, "warning");
            if (!warning.isEmpty())
                view.notes.append(warning);
        }
    }
    // Requires a JSON string, unlike the partnerText() fields; a number or null leaves the phone
    // unset, and the panel then shows no phone line.
    if (const Json& phone = partner_wire::memberOf(json, "verified_phone"); phone.is_string())
        view.verifiedPhone = platform::toQString(phone.get<std::string>());
    return view;
}

QCoro::Task<Json> PartnerApi::load(QString tenant) {
    Json answer = co_await partner_wire::sendPartner(
        _api, "GET", partnerTenantPath(tenant, QStringLiteral("/partner")), {});
    co_return answer;
}

// The fields go out as given, with no selection of keys such as addBranch() makes, so the caller
// decides what the record contains.
QCoro::Task<Json> PartnerApi::update(QString tenant, Json fields) {
    Json answer =
        co_await partner_wire::sendPartner(_api, "PUT", partnerTenantPath(tenant, QStringLiteral("/partner")),
                                           partner_wire::withBody(std::move(fields)));
    co_return answer;
}

QCoro::Task<Json> PartnerApi::submit(QString tenant) {
    Json answer = co_await partner_wire::sendPartner(
        _api, "POST", partnerTenantPath(tenant, QStringLiteral("/partner/submit")), {});
    co_return answer;
}

// Gives the answer back unchecked; the identity step tests its shape before it fills any input.
QCoro::Task<Json> PartnerApi::useCompany(QString tenant, QString number) {
    Json answer = co_await partner_wire::sendPartner(
        _api, "POST", partnerTenantPath(tenant, QStringLiteral("/partner/company")),
        partner_wire::numberBody(number));
    co_return answer;
}

QCoro::Task<Json> PartnerApi::addBranch(QString tenant, Json fields) {
    Json answer = co_await partner_wire::sendPartner(
        _api, "POST", partnerTenantPath(tenant, QStringLiteral("/partner/branches")),
        partner_wire::withBody(partner_wire::branchBody(fields)));
    co_return answer;
}

QCoro::Task<Json> PartnerApi::removeBranch(QString tenant, QString branchId) {
    // The branch id is encoded before it is joined, because partnerTenantPath() does not encode
    // what follows the tenant. An id with a slash thus stays one segment.
    const QString path =
        partnerTenantPath(tenant, QStringLiteral("/partner/branches/") + partner_wire::idSegment(branchId));
    Json answer = co_await partner_wire::sendPartner(_api, "DELETE", path, {});
    co_return answer;
}

QCoro::Task<Json> PartnerApi::agreement(QString tenant) {
    Json answer = co_await partner_wire::sendPartner(
        _api, "GET", partnerTenantPath(tenant, QStringLiteral("/partner/agreement")), {});
    co_return answer;
}

QCoro::Task<Json> PartnerApi::acceptAgreement(QString tenant, QString name, QString role, QString versionId) {
    // Filled member by member because this is a coroutine body, where g++ 12 has trouble with
    // braced JSON initialisers.
    Json body = Json::object();
    body["versionId"] = platform::toStdString(versionId);
    body["name"] = platform::toStdString(name);
    body["role"] = platform::toStdString(role);
    // Both statements are constants and not parameters, so a call always declares them. The caller
    // must have had the person's confirmation of each before calling.
    body["authority"] = true;
    body["agree"] = true;
    Json answer = co_await partner_wire::sendPartner(
        _api, "POST", partnerTenantPath(tenant, QStringLiteral("/partner/agreement/accept")),
        partner_wire::withBody(std::move(body)));
    co_return answer;
}

namespace {
namespace partner_wire {
// Takes the request as a task and awaits it here, so a failed request passes through as its own
// exception and only a received answer is checked for its "signed" member.
QCoro::Task<Json> signedOf(QCoro::Task<Json> request) {
    const Json answer = co_await std::move(request);
    const Json& copy = memberOf(answer, "signed");
    if (!copy.is_object())
        throw SignedIn::invalidAnswer();
    // `copy` refers into `answer`, which ends with this coroutine, so the member is copied before
    // it is returned.
    Json kept = copy;
    co_return kept;
}
} // namespace partner_wire
} // namespace

// The result is the signed copy itself, without the object around it, and so can go straight to
// SignedCopy::fromJson().
QCoro::Task<Json> PartnerApi::signedAgreement(QString tenant, QString signedId) {
    const QString path =
        partnerTenantPath(tenant, QStringLiteral("/partner/agreement/") + partner_wire::idSegment(signedId));
    Json copy = co_await partner_wire::signedOf(partner_wire::sendPartner(_api, "GET", path, {}));
    co_return copy;
}

// This path hangs directly under the tenant and not under "/partner".
QCoro::Task<Json> PartnerApi::ownership(QString tenant) {
    Json answer = co_await partner_wire::sendPartner(
        _api, "GET", partnerTenantPath(tenant, QStringLiteral("/ownership")), {});
    co_return answer;
}

// A POST, since it starts a new check and does not just read the last one. The panel reads its
// answer with the same OwnershipView::fromJson(), so both calls must return the same shape.
QCoro::Task<Json> PartnerApi::recheckOwnership(QString tenant) {
    Json answer = co_await partner_wire::sendPartner(
        _api, "POST", partnerTenantPath(tenant, QStringLiteral("/ownership/recheck")), {});
    co_return answer;
}

} // namespace brenvik
