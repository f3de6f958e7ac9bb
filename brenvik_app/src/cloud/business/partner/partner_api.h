#pragma once

#include "brenvik_app/src/cloud/business/partner/partner_lookups.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

class ControlApi;

// "/api/t/" + the tenant as one URI component + `rest`: UTF-8 bytes, letters, digits and - _ . ! ~ * ' ( )
// kept, every other byte as %XX. "", "." and ".." would reach another route, so they are refused with the
// client_error ApiException before anything is sent.
QString partnerTenantPath(const QString& tenant, const QString& rest);

// The text of a record's value: missing or null gives "", a value of another type its JSON text form. Texts
// are kept exactly as sent (markup and direction marks too): views show them as plain text.
QString partnerText(const Json& object, const char* key);

// One premises of the business.
struct PartnerBranch {
    // The text form of "id" (a number as written); the last path segment of removeBranch.
    QString id{};
    QString name{};
    QString address{};
    QString postcode{};
    QString localAuthority{};
    std::optional<qint64> fhrsId{};
    QString rating{};
    bool registrationConfirmed = false;

    static PartnerBranch fromJson(const Json& json);
};

// The partner record of load, update and submit, read loosely: a missing list is empty, list elements that
// are not objects are skipped, "profile" and "capabilities" that are not objects are empty.
struct PartnerAnswer {
    bool canManage = false;
    Json profile = Json::object();
    std::vector<PartnerBranch> branches{};
    Json capabilities = Json::object();
    QStringList verificationMissing{};
    QStringList blockers{};

    static PartnerAnswer fromJson(const Json& json);
    // The profile's "state" and "step" as text ("" when missing).
    QString state() const { return partnerText(profile, "state"); }
    QString step() const { return partnerText(profile, "step"); }
    // Only the boolean true of the capability counts.
    bool capability(const char* key) const;
};

// One officer of the chosen company in the register.
struct CompanyOfficer {
    QString name{};
    QString role{};
};

// The answer of useCompany: the profile after the register's details were applied, and the officers.
struct CompanyAnswer {
    Json profile = Json::object();
    std::vector<CompanyOfficer> officers{};

    static CompanyAnswer fromJson(const Json& json);
};

// One version of the partner agreement.
struct AgreementVersion {
    QString id{};
    QString version{};
    QString label{};
    QString status{};
    bool legalReviewed = false;

    bool draft() const { return status == u"draft"; }
    static AgreementVersion fromJson(const Json& json);
};

// A version the business has accepted.
struct SignedAgreementEntry {
    QString id{};
    QString version{};
    QString signatoryName{};
    QString signatoryRole{};
    QString acceptedAt{};

    static SignedAgreementEntry fromJson(const Json& json);
};

// The answer of agreement.
struct AgreementAnswer {
    std::optional<AgreementVersion> current{};
    std::optional<AgreementVersion> draft{};
    bool needed = false;
    QString dueBy{};
    QString text{};
    std::vector<SignedAgreementEntry> signedVersions{};

    static AgreementAnswer fromJson(const Json& json);
    // The version to show: the current one, else the draft, else none.
    const std::optional<AgreementVersion>& shown() const { return current ? current : draft; }
};

// The signed copy of an accepted version.
struct SignedCopy {
    QString version{};
    QString text{};
    QString signatoryName{};
    QString signatoryRole{};
    QString acceptedAt{};
    // The digest in lower-case hexadecimal; empty when the service sent anything but 64 hexadecimal digits,
    // so that no other text can pose as the copy's fingerprint.
    QString sha256{};

    static SignedCopy fromJson(const Json& json);
};

// The result of the ownership check as the ownership panel reads it.
struct OwnershipView {
    bool enabled = false;
    bool confirmed = false;
    QStringList warnings{};
    // The "warning" of each check whose "result" is "not_checkable", when it is not empty.
    QStringList notes{};
    // Only when the service sent a text.
    std::optional<QString> verifiedPhone{};

    static OwnershipView fromJson(const Json& json);
};

// The cloud client's door to the business's partner record: every operation is one request through
// `ControlApi::send` as the signed-in person, and every failure is the ApiException of that call,
// unchanged. It keeps no state; `api` must outlive the requests.
class PartnerApi {
public:
    explicit PartnerApi(ControlApi& api)
        : _api(&api) {}

    ControlApi& api() const { return *_api; }

    QCoro::Task<Json> load(QString tenant);
    // PUT with the fields as the body, in the caller's order.
    QCoro::Task<Json> update(QString tenant, Json fields);
    QCoro::Task<Json> submit(QString tenant);
    QCoro::Task<Json> useCompany(QString tenant, QString number);
    // POST with the branch fields, in the order "name", "address", "postcode", "localAuthority", "fhrsId",
    // "registrationConfirmed" (the keys `fields` lacks are left out, others are dropped).
    QCoro::Task<Json> addBranch(QString tenant, Json fields);
    QCoro::Task<Json> removeBranch(QString tenant, QString branchId);
    QCoro::Task<Json> agreement(QString tenant);
    // Always states "authority" and "agree" as true.
    QCoro::Task<Json> acceptAgreement(QString tenant, QString name, QString role, QString versionId);
    // The answer's "signed" object; an answer without one is malformed.
    QCoro::Task<Json> signedAgreement(QString tenant, QString signedId);
    QCoro::Task<Json> ownership(QString tenant);
    QCoro::Task<Json> recheckOwnership(QString tenant);

    // The two register look-ups, outside any tenant.
    QCoro::Task<std::vector<CompanyMatch>> searchCompanies(QString query) const {
        return brenvik::searchCompanies(*_api, std::move(query));
    }
    QCoro::Task<std::vector<PremisesMatch>> searchPremises(QString name, QString postcode) const {
        return brenvik::searchPremises(*_api, std::move(name), std::move(postcode));
    }

private:
    ControlApi* _api = nullptr;
};

} // namespace brenvik
