// A business's partner onboarding record: its profile, premises, the partner agreement with the signed
// copies, and the ownership check. Every member reads it; only the owner and admins change it, and only
// while its state lets the details change. Kept in memory per business for the life of the process.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

#include <map>
#include <vector>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

namespace partner_area {

// The limit is written into checkText's message, so a change here also changes what callers read.
constexpr int kLongestText = 4000;
// addBranch refuses a new branch once this many are listed. Its message spells out 1000 in words
// of its own, so change the two together.
constexpr std::size_t kMostBranches = 1000;

// These keys share one rule in checkProfileChange: a string within kLongestText. A key added here
// becomes changeable through updatePartner without further code, while "state" and "stateReason"
// are absent from all the accepted keys, so a caller can't set them.
const char* const kTextKeys[] = {
    "tradingName",     "legalName",        "registeredAddress", "registeredPostcode", "tradingAddress",
    "tradingPostcode", "repName",          "repRole",           "repEmail",           "repPhone",
    "foodContactName", "foodContactEmail", "foodContactPhone",  "allergenProcedures", "vatNumber"};
// checkProfileChange takes "step" only when it equals one of these exactly. A new Record starts at
// the first.
const char* const kStepIds[] = {"identity", "branches", "allergens", "agreement", "payments"};
// The empty entry lets a caller clear a structure chosen earlier.
const char* const kStructures[] = {"", "ltd", "llp", "sole_trader", "partnership", "other"};

// The agreement in force; its text carries the business's fees.
const char* const kVersionId = "agr_2026_1";
// This text is both shown to the reader and hashed into each signed copy, so any edit, even to a
// line break, gives new acceptances a different digest.
const char* const kAgreementText =
    "# Partner agreement\n\nYou sell to your customers; Brenvik runs the ordering "
    "and takes **2.5%** of each card order.\n";

// One acceptance of the agreement. The agreement's text is not stored here: readSignedCopy answers
// kAgreementText beside the stored digest, which holds together because the text is constant while
// the process runs.
struct Signed {
    QString id;
    QString name;
    QString role;
    QString acceptedAt;
    // Lower-case hex digest of the agreement text, name, role and time. readSignedCopy answers it;
    // the list in readAgreement leaves it out.
    QString sha256;
};

// Everything kept for one business. Profile details not yet given are absent rather than empty, so
// read them through profileText, which copes with both.
struct Record {
    Json profile = Json{{"state", "draft"}, {"stateReason", ""}, {"step", "identity"}};
    // An explicit array, because a default Json is null and clients would then get null instead of
    // [] before the first branch is added.
    Json branches = Json::array();
    std::vector<Signed> signedCopies;
    // Number for the next branch id. It only grows, so an id is not used again after a removal:
    // add br_1 and br_2, remove br_2, and the next one is br_3.
    qint64 nextBranch = 1;
    int rechecks = 0;
};

// The map is keyed by business id, so all members of a business work on the same Record. Handlers
// hold a reference while they work; a std::map keeps references to its entries valid when other
// businesses are added, which a container that moves its elements would not.
std::map<QString, Record>& records() {
    static std::map<QString, Record> kept;
    return kept;
}

// Looking up a business for the first time creates its draft Record, even when the request only
// reads or is refused afterwards. Callers therefore need no "not found" case.
Record& recordOf(const Member& member) {
    return records()[member.business().id];
}

// Any role other than these two can read but not change. partnerAnswer reports the same result as
// "canManage", so what the client is told matches what requireManager enforces.
bool managerOf(const Member& member) {
    return member.membership.role == u"owner" || member.membership.role == u"admin";
}

// Gives an empty string when the key is absent or its value is no string. That matters for
// "companyNumber", which updatePartner may store as null: get<std::string>() on null would throw.
QString profileText(const Record& record, const char* key) {
    const auto found = record.profile.find(key);
    return found != record.profile.end() && found->is_string()
               ? platform::toQString(found->get<std::string>())
               : QString();
}

// This is a list of allowed states, so "submitted", and any state not named here, locks the
// details. submitPartner has a shorter list: "approved" and "suspended" details may be edited but
// not submitted again.
bool editableState(const Record& record) {
    const QString state = profileText(record, "state");
    return state == u"draft" || state == u"additional_information_required" || state == u"rejected" ||
           state == u"approved" || state == u"suspended";
}

// One signed copy is enough, and acceptAgreement refuses another once this is true, so the list
// holds at most one.
bool accepted(const Record& record) {
    return !record.signedCopies.empty();
}

// The officers the register knows for the one company the stand-in can look up.
struct KnownCompany {
    const char* number;
    Json details;
    Json officers;
};

// Built once, on first use, then shared unchanged. useCompany copies the details into a profile
// key by key, so each key in them must be one the profile uses; ownershipView compares names
// against the officers.
const KnownCompany& knownCompany() {
    static const KnownCompany company{"12345678",
                                      Json{{"structure", "ltd"},
                                           {"legalName", "OLIVIA'S BAKERY LTD"},
                                           {"companyNumber", "12345678"},
                                           {"registeredAddress", "1 Market Street, Northampton"},
                                           {"registeredPostcode", "NN1 1AA"},
                                           {"tradingAddress", "1 Market Street, Northampton"},
                                           {"tradingPostcode", "NN1 1AA"}},
                                      Json::array({Json{{"name", "Olivia Owen"}, {"role", "director"}},
                                                   Json{{"name", "Adam Admin"}, {"role", "secretary"}}})};
    return company;
}

// Lists what still blocks submitPartner, as labels meant for people rather than profile keys. A
// new record misses all four: legal name, trading address, your full name, authority to act. After
// useCompany with 12345678 the first two are filled, which leaves the name and the authority.
QStringList missingForVerification(const Record& record) {
    QStringList missing;
    for (const auto& [key, label] :
         {std::pair{"legalName", "legal name"}, std::pair{"tradingAddress", "trading address"},
          std::pair{"repName", "your full name"}}) {
        // Trimmed so that a value made only of spaces counts as missing.
        if (profileText(record, key).trimmed().isEmpty())
            missing.append(QString::fromLatin1(label));
    }
    // Only a stored true counts. An absent key falls back to null, which differs from true just as
    // false does.
    if (record.profile.value("repAuthority", Json()) != Json(true))
        missing.append(QStringLiteral("authority to act"));
    return missing;
}

// The full view that reading, updating and submitting all answer with, so a client can replace its
// copy after each call. Blockers and missing details are worked out afresh from the record each
// time and never stored.
Json partnerAnswer(const Record& record, const Member& member) {
    Json blockers = Json::array();
    if (!accepted(record))
        blockers.push_back("Accept the partner agreement.");
    Json missing = Json::array();
    for (const QString& item : missingForVerification(record))
        missing.push_back(platform::toStdString(item));
    // Payments and listing open together and depend on the agreement, not on verification: a
    // "draft" profile with an accepted agreement already has both. Suspension closes them even
    // though the details stay editable.
    const bool open = accepted(record) && profileText(record, "state") != u"suspended" &&
                      profileText(record, "state") != u"closed";
    return Json{{"canManage", managerOf(member)},
                {"profile", record.profile},
                {"branches", record.branches},
                {"capabilities",
                 {{"paymentsAllowed", open},
                  {"listingAllowed", open},
                  {"verificationEnabled", true},
                  {"blockers", blockers}}},
                {"verificationMissing", missing}};
}

void requireManager(const Member& member) {
    if (!managerOf(member))
        throw CloudError(403, QStringLiteral("forbidden"),
                         QStringLiteral("Only the owner or an admin changes the partner details."));
}

// The role is tested before the state, so someone who may not manage gets 403 whatever state the
// details are in; 409 is left for managers.
void requireChangeable(const Member& member, const Record& record) {
    requireManager(member);
    if (!editableState(record))
        throw CloudError(409, QStringLiteral("partner_locked"),
                         QStringLiteral("Your details are being checked, so they can't be changed now."));
}

// The type is tested first because get<std::string>() throws on any other type. Callers rely on
// this: once it has passed, they read the value as a string without testing again.
void checkText(const Json& value, const char* key) {
    if (!value.is_string() || value.get<std::string>().size() > std::size_t(kLongestText))
        throw badRequest(QStringLiteral("\"%1\" must be a text of at most %2 characters.")
                             .arg(QLatin1String(key))
                             .arg(kLongestText),
                         key);
}

// The array's length is deduced from the argument, so kStepIds and kStructures can grow without a
// count to keep in step.
template <std::size_t N>
bool oneOf(const Json& value, const char* const (&allowed)[N]) {
    if (!value.is_string())
        return false;
    for (const char* item : allowed) {
        // The left side is a std::string, so this compares the characters and not the pointers.
        if (value.get<std::string>() == item)
            return true;
    }
    return false;
}

// Every member of a change is checked before anything is kept.
void checkProfileChange(const Json& body) {
    // Throws at the first bad member. It only reads the body, so a change with one good and one
    // bad member leaves the record as it was, provided the caller runs it before storing anything.
    for (auto entry = body.begin(); entry != body.end(); ++entry) {
        const std::string& key = entry.key();
        const Json& value = entry.value();
        bool text = false;
        for (const char* known : kTextKeys)
            text = text || key == known;
        if (text)
            checkText(value, key.c_str());
        else if (key == "companyNumber") {
            // Null is allowed so that a chosen company can be taken back; ownershipView then
            // reports the company check as not checkable.
            if (!value.is_null())
                checkText(value, "companyNumber");
        } else if (key == "repAuthority" || key == "allergenConfirmed") {
            if (!value.is_boolean())
                throw badRequest(
                    QStringLiteral("\"%1\" must be true or false.").arg(QString::fromStdString(key)),
                    key.c_str());
        } else if (key == "step") {
            if (!oneOf(value, kStepIds))
                throw badRequest(QStringLiteral("\"step\" names no step."), "step");
        } else if (key == "structure") {
            if (!oneOf(value, kStructures))
                throw badRequest(QStringLiteral("\"structure\" is not a business structure."), "structure");
        } else
            throw badRequest(QStringLiteral("\"%1\" is not a partner detail you can change.")
                                 .arg(QString::fromStdString(key)),
                             key.c_str());
    }
}

Response readPartner(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(partnerAnswer(recordOf(member), member));
}

// Merges the given keys into the profile and leaves the others alone. The order is permission and
// state, then the whole body, then storing; storing earlier could leave a refused change half
// applied.
Response updatePartner(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Record& record = recordOf(member);
    const Json body = bodyObject(request);
    // The step alone may be recorded in any state: it only says where the person was.
    const bool stepOnly = body.size() == 1 && body.contains("step");
    // Recording the step skips the state test but not the role test. A body with "step" and
    // another key has size 2 and takes the stricter path, and so does an empty body, which then
    // changes nothing.
    if (stepOnly)
        requireManager(member);
    else
        requireChangeable(member, record);
    checkProfileChange(body);
    // Strings are stored trimmed, so "  Ann " is kept as "Ann" and a text of spaces becomes empty.
    // "step" already equals a listed id exactly, and booleans and null are stored as they came.
    for (auto entry = body.begin(); entry != body.end(); ++entry)
        record.profile[entry.key()] =
            entry.value().is_string() && entry.key() != "step"
                ? Json(platform::toStdString(platform::toQString(entry.value().get<std::string>()).trimmed()))
                : entry.value();
    return Response::json(partnerAnswer(record, member));
}

// Moves the profile to "submitted", the only change of state made here. From then on editableState
// is false, so requireChangeable refuses edits to details and branches, while the step, the
// agreement and the ownership recheck still work because they ask only for a manager.
Response submitPartner(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Record& record = recordOf(member);
    requireManager(member);
    const QString current = profileText(record, "state");
    if (current != u"draft" && current != u"additional_information_required" && current != u"rejected")
        throw CloudError(409, QStringLiteral("partner_not_draft"),
                         QStringLiteral("Your details have already been sent for verification."));
    // Uses the same list partnerAnswer shows as "verificationMissing", so a client that sees it
    // empty won't meet this refusal. An unaccepted agreement is not part of it and doesn't stop a
    // submission.
    if (!missingForVerification(record).isEmpty())
        throw CloudError(409, QStringLiteral("verification_missing"),
                         QStringLiteral("Some details are still needed for verification."));
    record.profile["state"] = "submitted";
    // Clears any reason left from an earlier state, which would otherwise be shown beside
    // "submitted".
    record.profile["stateReason"] = "";
    return Response::json(partnerAnswer(record, member));
}

// Records the company for the profile and answers its officers, so the person can pick their name.
// The officers are not stored in the record; ownershipView reads them from knownCompany again.
Response useCompany(CloudState& state, const Request& request) {
    static const QRegularExpression companyNumber(QStringLiteral("^[A-Za-z0-9 ]{1,20}$"));
    const Member member = requireMember(state, request);
    Record& record = recordOf(member);
    requireChangeable(member, record);
    // Trimming and upper-casing come before the pattern and the comparison, so " 12345678 " is
    // recognised as the known company and "sc123" is kept as "SC123".
    const QString number = requiredText(bodyObject(request), "number").trimmed().toUpper();
    if (!companyNumber.match(number).hasMatch())
        throw CloudError(400, QStringLiteral("invalid_company_number"),
                         QStringLiteral("That company number doesn't look right."),
                         Json{{"field", "number"}});
    // The register fills its details and officers for the one company it knows; any other well-formed
    // number is taken as given.
    const KnownCompany& company = knownCompany();
    // Only the number is replaced here. A legal name or address already in the profile stays, and
    // the empty officers array tells the client there is nobody to choose from.
    if (number != QLatin1String(company.number)) {
        record.profile["companyNumber"] = platform::toStdString(number);
        return Response::json(Json{{"profile", record.profile}, {"officers", Json::array()}});
    }
    // Overwrites what the person typed for these keys, the trading address included. Details the
    // company doesn't carry, such as the representative's name, are untouched.
    for (auto entry = company.details.begin(); entry != company.details.end(); ++entry)
        record.profile[entry.key()] = entry.value();
    return Response::json(Json{{"profile", record.profile}, {"officers", company.officers}});
}

// Builds the branch to one side and appends it only after every check has passed, so a refused
// request leaves the list and nextBranch as they were.
Response addBranch(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Record& record = recordOf(member);
    requireChangeable(member, record);
    const Json body = bodyObject(request);
    Json branch = Json{{"id", "br_" + std::to_string(record.nextBranch)}};
    for (auto entry = body.begin(); entry != body.end(); ++entry) {
        const std::string& key = entry.key();
        if (key == "name" || key == "address" || key == "postcode" || key == "localAuthority")
            checkText(entry.value(), key.c_str());
        else if (key == "fhrsId") {
            if (!entry.value().is_null() && !entry.value().is_number_integer())
                throw badRequest(QStringLiteral("\"fhrsId\" must be a whole number or null."), "fhrsId");
        } else if (key == "registrationConfirmed") {
            if (!entry.value().is_boolean())
                throw badRequest(QStringLiteral("\"registrationConfirmed\" must be true or false."),
                                 "registrationConfirmed");
        } else
            throw badRequest(
                QStringLiteral("\"%1\" is not a branch detail.").arg(QString::fromStdString(key)),
                key.c_str());
    }
    // Runs after the loop on purpose: checkText has by then proved that a given postcode is a
    // string, so get<std::string>() can't throw. Trimming refuses a postcode of spaces.
    if (!body.contains("postcode") ||
        platform::toQString(body["postcode"].get<std::string>()).trimmed().isEmpty())
        throw badRequest(QStringLiteral("Every branch needs its postcode."), "postcode");
    // Tested before the append: with 999 branches one more is accepted, with 1000 it is refused.
    // Removing a branch makes room again.
    if (record.branches.size() >= kMostBranches)
        throw CloudError(409, QStringLiteral("too_many_branches"),
                         QStringLiteral("A business can list at most 1000 branches."));
    // Each stored branch has all four texts, empty where none was given, so readers needn't test
    // for the key. The contains() test also matters because operator[] on a const Json must not be
    // used with a missing key.
    for (const char* key : {"name", "address", "postcode", "localAuthority"})
        branch[key] = body.contains(key)
                          ? platform::toStdString(platform::toQString(body[key].get<std::string>()).trimmed())
                          : std::string();
    branch["fhrsId"] = body.value("fhrsId", Json());
    // The rating comes from the register for a premises it knows; the stand-in knows none.
    branch["rating"] = "";
    branch["registrationConfirmed"] = body.value("registrationConfirmed", false);
    // Advanced only now, so a refused request uses up no number.
    ++record.nextBranch;
    record.branches.push_back(branch);
    return Response::json(Json{{"branch", branch}});
}

// The search covers only the caller's own business. Ids such as br_1 repeat between businesses, so
// the id alone does not identify a branch.
Response removeBranch(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Record& record = recordOf(member);
    requireChangeable(member, record);
    const std::string id = platform::toStdString(request.param(QStringLiteral("id")));
    for (auto branch = record.branches.begin(); branch != record.branches.end(); ++branch) {
        if (branch->value("id", std::string()) == id) {
            // Erasing invalidates the loop's iterator, so the function must return at once.
            // Stopping is also enough, since ids are unique within a record.
            record.branches.erase(branch);
            return Response::json(Json{{"ok", true}});
        }
    }
    throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("That branch isn't there."));
}

// The "2026.1" here is repeated in readAgreement and readSignedCopy, and kVersionId names the same
// agreement. A new agreement means changing all of them together with its text.
Json currentVersion() {
    return Json{{"id", kVersionId},
                {"version", "2026.1"},
                {"label", "Reviewed by our lawyers"},
                {"status", "published"},
                {"legalReviewed", true}};
}

// Open to every member, like the other reads. "needed" turns false with the first signed copy. The
// entries leave out text and digest; a client fetches those by id through readSignedCopy.
Response readAgreement(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Record& record = recordOf(member);
    Json signedList = Json::array();
    for (const Signed& copy : record.signedCopies)
        signedList.push_back(Json{{"id", platform::toStdString(copy.id)},
                                  {"version", "2026.1"},
                                  {"signatoryName", platform::toStdString(copy.name)},
                                  {"signatoryRole", platform::toStdString(copy.role)},
                                  {"acceptedAt", platform::toStdString(copy.acceptedAt)}});
    return Response::json(Json{{"current", currentVersion()},
                               {"draft", nullptr},
                               {"needed", !accepted(record)},
                               {"dueBy", "2027-03-31"},
                               {"text", kAgreementText},
                               {"signed", signedList}});
}

// Signs the agreement once for the whole business, whichever manager does it. All refusals come
// before the copy is built, so a failed attempt stores nothing. The profile's state plays no part.
Response acceptAgreement(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    Record& record = recordOf(member);
    requireManager(member);
    const Json body = bodyObject(request);
    // The client sends back the id it was shown by readAgreement, which ties the acceptance to
    // that agreement. Any other id is refused before the name and role are looked at.
    if (requiredText(body, "versionId") != QLatin1String(kVersionId))
        throw CloudError(409, QStringLiteral("agreement_changed"),
                         QStringLiteral("The agreement has changed. Please read it again."));
    const QString name = requiredText(body, "name").trimmed();
    const QString role = requiredText(body, "role").trimmed();
    // Lengths are taken after trimming, so " A " counts as one character and is refused. When both
    // are too short, the field named is "name".
    if (name.size() < 2 || role.size() < 2)
        throw badRequest(QStringLiteral("Please give your full name and your role."),
                         name.size() < 2 ? "name" : "role");
    if (optionalBool(body, "authority") != true || optionalBool(body, "agree") != true)
        throw badRequest(QStringLiteral("Please confirm that you accept and may sign."), "agree");
    if (accepted(record))
        throw CloudError(409, QStringLiteral("already_accepted"),
                         QStringLiteral("You've already accepted it."));
    Signed copy;
    // Numbered from the copies already kept. As a second acceptance is refused above, the id is
    // sig_1 in each business.
    copy.id = QStringLiteral("sig_%1").arg(record.signedCopies.size() + 1);
    copy.name = name;
    copy.role = role;
    // The time comes from the state's clock, not the system's, and is written in UTC to the whole
    // second: 1500 ms gives 1970-01-01T00:00:01Z.
    copy.acceptedAt = QDateTime::fromMSecsSinceEpoch(state.nowMs(), Qt::UTC).toString(Qt::ISODate);
    // The digest covers the text, name, role and time in this order, parted by line breaks, in
    // UTF-8. It uses the same trimmed values and the same time string that are stored, so it can
    // be worked out again from what readSignedCopy answers.
    const QByteArray signedText = QByteArray(kAgreementText) + '\n' + name.toUtf8() + '\n' + role.toUtf8() +
                                  '\n' + copy.acceptedAt.toUtf8();
    copy.sha256 =
        QString::fromLatin1(QCryptographicHash::hash(signedText, QCryptographicHash::Sha256).toHex());
    record.signedCopies.push_back(copy);
    return Response::json(Json{{"ok", true}, {"id", platform::toStdString(copy.id)}});
}

// Looks only among the copies of the caller's business, so sig_1 gives each business its own.
Response readSignedCopy(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const Record& record = recordOf(member);
    const QString id = request.param(QStringLiteral("id"));
    for (const Signed& copy : record.signedCopies) {
        if (copy.id == id)
            return Response::json(Json{{"signed",
                                        {{"version", "2026.1"},
                                         {"text", kAgreementText},
                                         {"signatoryName", platform::toStdString(copy.name)},
                                         {"signatoryRole", platform::toStdString(copy.role)},
                                         {"acceptedAt", platform::toStdString(copy.acceptedAt)},
                                         {"sha256", platform::toStdString(copy.sha256)}}}});
    }
    throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("That signed copy isn't there."));
}

// The person is matched when the name they act under is one of the chosen company's officers; payouts are
// never set up here, so the payment provider's side cannot be checked.
Json ownershipView(const Record& record) {
    // The name comparison ignores case and outer spaces but is otherwise exact: an officer's name
    // in lower case matches, a first name alone does not.
    const QString repName = profileText(record, "repName").trimmed();
    // True only for the one known company. With any other number, or none, no officer is compared
    // and the result is "not_checkable" rather than "mismatch".
    const bool company = profileText(record, "companyNumber") == QLatin1String(knownCompany().number);
    bool matched = false;
    for (const Json& officer : knownCompany().officers)
        matched =
            matched || (company && repName.compare(platform::toQString(officer["name"].get<std::string>()),
                                                   Qt::CaseInsensitive) == 0);
    Json warnings = Json::array();
    // An empty name also ends here once the company is chosen, because it equals no officer. This
    // warning needs a chosen company and the one inside the check needs none, so the two never
    // appear together.
    if (company && !matched)
        warnings.push_back("Your name isn't on the company's director list at Companies House.");
    Json checks = Json::array(
        {Json{{"name", "companies_house"},
              {"result", !company  ? "not_checkable"
                         : matched ? "matched"
                                   : "mismatch"},
              {"warning", company ? "" : "Pick your company first, so we can compare its directors."}},
         Json{{"name", "stripe"},
              {"result", "not_checkable"},
              {"warning", "Payouts aren't set up yet, so there is no verified person to compare."}}});
    return Json{{"enabled", true},  {"confirmed", matched},      {"warnings", warnings},
                {"checks", checks}, {"verified_phone", nullptr}, {"rechecks", record.rechecks}};
}

Response readOwnership(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(ownershipView(recordOf(member)));
}

// The outcome is the same as a plain read, since the view is always computed afresh; what changes
// is the count, raised first so that the answer includes this recheck. It needs a manager but
// works in any profile state.
Response recheckOwnership(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireManager(member);
    Record& record = recordOf(member);
    ++record.rechecks;
    return Response::json(ownershipView(record));
}

} // namespace partner_area
} // namespace

// The {id} in a path must keep that name, because removeBranch and readSignedCopy read the
// parameter as "id". The tenant is read by neither: handlers get their business from
// requireMember.
void addPartnerRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/partner", partner_area::readPartner);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/partner", partner_area::updatePartner);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/partner/submit", partner_area::submitPartner);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/partner/company", partner_area::useCompany);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/partner/branches", partner_area::addBranch);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/partner/branches/{id}",
                  partner_area::removeBranch);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/partner/agreement", partner_area::readAgreement);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/partner/agreement/accept",
                  partner_area::acceptAgreement);
    // Shares its shape with the accept path above, but this one is a GET and that one a POST, so
    // "accept" is not taken for a copy's id.
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/partner/agreement/{id}",
                  partner_area::readSignedCopy);
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/ownership", partner_area::readOwnership);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/ownership/recheck", partner_area::recheckOwnership);
}

} // namespace cloud_standin
