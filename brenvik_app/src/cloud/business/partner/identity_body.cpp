/*
 * Holds the editable answers of the business details step and turns them into one profile record.
 * Starting the step copies the profile into a vector of texts that runs parallel to the key list;
 * the setters change that copy and notify, and saving builds a JSON object from it for the screen
 * to store. Choosing a company runs a coroutine that asks the partner API, overwrites the company
 * inputs, the structure and the officers, and then has the screen reload. After a wait, the
 * coroutine must confirm that the body still exists and is on the same screen before it touches a
 * member.
 */
#include "brenvik_app/src/cloud/business/partner/identity_body.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/business/partner/partner_pickers.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/views/word_twins.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {
namespace identity_parts {

// The structures of the drop-down, in its order, with the names of their words.
struct StructureChoice {
    // The stored value and the name of its word are separate because they can differ:
    // "sole_trader" is stored, but its label is looked up as "soleTrader".
    const char* value;
    const char* word;
};
// An entry's position is the index the drop-down shows, so moving an entry also changes what
// structureIndex() returns.
constexpr StructureChoice kStructures[] = {{"ltd", "ltd"},
                                           {"llp", "llp"},
                                           {"sole_trader", "soleTrader"},
                                           {"partnership", "partnership"},
                                           {"other", "other"}};

// The inputs a chosen company fills from the register.
const char* const kCompanyKeys[] = {"legalName",          "companyNumber",  "registeredAddress",
                                    "registeredPostcode", "tradingAddress", "tradingPostcode"};

const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("findCompany"), {u"Find your company", u"شرکت خود را پیدا کنید"}},
        {QStringLiteral("findHint"), {u"Its name or company number", u"نام یا شمارهٔ ثبت شرکت"}},
        {QStringLiteral("officersNote"),
         {u"Which of these is you? (The company’s officers at Companies House.)",
          u"کدام\u200Cیک از این\u200Cها شما هستید؟ (مدیران ثبت\u200Cشدهٔ شرکت در Companies House.)"}},
        {QStringLiteral("structureLabel"), {u"Business structure", u"ساختار کسب\u200Cوکار"}},
        {QStringLiteral("ltd"), {u"Limited company", u"شرکت با مسئولیت محدود"}},
        {QStringLiteral("llp"), {u"LLP", u"شراکت با مسئولیت محدود (LLP)"}},
        {QStringLiteral("soleTrader"), {u"Sole trader", u"کسب\u200Cوکار شخصی"}},
        {QStringLiteral("partnership"), {u"Partnership", u"شراکت"}},
        {QStringLiteral("other"), {u"Something else", u"چیز دیگر"}},
        {QStringLiteral("fullLegalName"), {u"Your full legal name", u"نام کامل قانونی شما"}},
        {QStringLiteral("legalName"), {u"Legal name", u"نام قانونی"}},
        {QStringLiteral("tradingName"),
         {u"Trading name (what customers see)", u"نام تجاری (آنچه مشتریان می\u200Cبینند)"}},
        {QStringLiteral("companyNumber"), {u"Company number", u"شمارهٔ ثبت شرکت"}},
        {QStringLiteral("registeredAddress"), {u"Registered office address", u"نشانی دفتر ثبت\u200Cشده"}},
        {QStringLiteral("registeredPostcode"), {u"Registered office postcode", u"کد پستی دفتر ثبت\u200Cشده"}},
        {QStringLiteral("tradingAddress"), {u"Trading address", u"نشانی محل فعالیت"}},
        {QStringLiteral("tradingPostcode"), {u"Trading postcode", u"کد پستی محل فعالیت"}},
        {QStringLiteral("you"), {u"You", u"شما"}},
        {QStringLiteral("repName"), {u"Your full name", u"نام کامل شما"}},
        {QStringLiteral("repRole"), {u"Your role", u"سمت شما"}},
        {QStringLiteral("repRoleHint"), {u"e.g. Director, Owner, Partner", u"مثلاً مدیر، مالک، شریک"}},
        {QStringLiteral("repEmail"), {u"Your email", u"ایمیل شما"}},
        {QStringLiteral("repPhone"), {u"Your phone", u"تلفن شما"}},
        {QStringLiteral("authority"),
         {u"I may act for this business (I’m its owner, a director or a partner, or they’ve authorised me).",
          u"اجازه دارم از طرف این کسب\u200Cوکار اقدام کنم (مالک، مدیر یا شریک آن هستم، یا به من اجازه "
          u"داده\u200Cاند)."}},
        {QStringLiteral("foodContact"), {u"Food safety contact", u"مسئول ایمنی غذا"}},
        {QStringLiteral("foodName"), {u"Name", u"نام"}},
        {QStringLiteral("foodEmail"), {u"Email", u"ایمیل"}},
        {QStringLiteral("foodPhone"), {u"Phone", u"تلفن"}},
    };
    return words;
}

QString word(const QString& wording, const char* name) {
    return twinText(table(), QString::fromLatin1(name), wording);
}

// The result is also the slot in _texts, since both follow the order of identityKeys():
// "legalName" gives 1. An unknown key gives -1, so a key that comes from outside must be tested
// before it is used as an index.
int keyIndex(const QString& key) {
    const QStringList& keys = IdentityBodyState::identityKeys();
    return int(keys.indexOf(key));
}

// The answer of the company request as this step needs it: its "profile" must be an object and its
// "officers", when present, a list of objects; anything else is a malformed answer, which leaves the
// inputs as they were.
CompanyAnswer companyAnswerOf(const Json& answer) {
    const Json& profile = platform::fields::member(answer, "profile");
    const Json& officers = platform::fields::member(answer, "officers");
    // Null officers pass and end as an empty list, while a string or an object in their place is
    // refused.
    if (!profile.is_object() || !(officers.is_null() || officers.is_array()))
        throw SignedIn::invalidAnswer();
    CompanyAnswer company;
    company.profile = profile;
    if (officers.is_array()) {
        for (const Json& officer : officers) {
            // One officer that is not an object rejects the whole answer, whereas
            // CompanyAnswer::fromJson() skips such an entry and keeps the rest.
            if (!officer.is_object())
                throw SignedIn::invalidAnswer();
            company.officers.push_back({partnerText(officer, "name"), partnerText(officer, "role")});
        }
    }
    return company;
}

// Built outside the coroutine: g++ 12 mishandles JSON built inside them.
Json identityFields(const std::vector<QString>& texts, const QString& structure, bool company,
                    bool authority) {
    // `texts` must hold one entry per identity key, in the same order. Each key is written even
    // when its input is empty, so a cleared input is sent as empty text and not left out.
    Json fields = Json::object();
    const QStringList& keys = IdentityBodyState::identityKeys();
    for (int i = 0; i < keys.size(); ++i)
        fields[keys[i].toStdString()] = platform::fields::trimmed(texts[std::size_t(i)]).toStdString();
    const QString number =
        platform::fields::trimmed(texts[std::size_t(keyIndex(QStringLiteral("companyNumber")))]);
    // Replaces the value the loop has just written. With "ltd", " 01234567 " goes out as
    // "01234567"; with "sole_trader" the same input goes out as null, as does a blank number for a
    // company.
    fields["companyNumber"] = company && !number.isEmpty() ? Json(number.toStdString()) : Json(nullptr);
    fields["structure"] = structure.toStdString();
    fields["repAuthority"] = authority;
    return fields;
}

} // namespace identity_parts
} // namespace

bool identitySearchShown(bool editable, const std::optional<QString>& country, const QString& structure) {
    if (!editable)
        return false;
    // Only a known country other than GB hides the search: "gb" passes, "FR" stops here, and an
    // unset or empty country passes.
    if (country && !country->isEmpty() && country->compare(QLatin1String("GB"), Qt::CaseInsensitive) != 0)
        return false;
    // An empty structure passes as well, so the search is available before anything has been
    // chosen.
    return structure != u"sole_trader" && structure != u"partnership" && structure != u"other";
}

// The order is a contract, because _texts is indexed by it. The keys are also the member names in
// the profile, so a key added here gets its slot, its reading in started() and its place in the
// saved record from the loops that walk this list.
const QStringList& IdentityBodyState::identityKeys() {
    static const QStringList keys{QStringLiteral("tradingName"),
                                  QStringLiteral("legalName"),
                                  QStringLiteral("companyNumber"),
                                  QStringLiteral("registeredAddress"),
                                  QStringLiteral("registeredPostcode"),
                                  QStringLiteral("tradingAddress"),
                                  QStringLiteral("tradingPostcode"),
                                  QStringLiteral("repName"),
                                  QStringLiteral("repRole"),
                                  QStringLiteral("repEmail"),
                                  QStringLiteral("repPhone"),
                                  QStringLiteral("foodContactName"),
                                  QStringLiteral("foodContactEmail"),
                                  QStringLiteral("foodContactPhone")};
    return keys;
}

// Sizing the vector here makes each slot valid, with an empty text, before started() has read the
// profile.
IdentityBodyState::IdentityBodyState(QObject* parent)
    : PartnerStepBodyState(parent)
    , _texts(std::size_t(identityKeys().size())) {}

// Nothing else in this class copies the whole set of inputs from the profile, so a later reload of
// the record leaves typed text alone. The search starts empty once the profile has a legal name.
void IdentityBodyState::started() {
    const Json person = profile();
    const QStringList& keys = identityKeys();
    for (int i = 0; i < keys.size(); ++i)
        _texts[std::size_t(i)] = partnerText(person, keys[i].toUtf8().constData());
    // A new business searches for its trading name.
    _search.setText(partnerText(person, "legalName").isEmpty() ? partnerText(person, "tradingName")
                                                               : QString());
    _structure = partnerText(person, "structure");
    // Only a JSON true ticks the box; a missing value or the string "true" leaves it unticked.
    _authority = platform::fields::member(person, "repAuthority") == Json(true);
}

QVariantMap IdentityBodyState::texts() const {
    QVariantMap out;
    const QStringList& keys = identityKeys();
    for (int i = 0; i < keys.size(); ++i)
        out.insert(keys[i], _texts[std::size_t(i)]);
    return out;
}

QString IdentityBodyState::text(const QString& key) const {
    const int at = identity_parts::keyIndex(key);
    return at < 0 ? QString() : _texts[std::size_t(at)];
}

// The text is kept exactly as typed and trimmed only in identityFields(), so a space at the end of
// a half-typed name survives. Returning early on an equal text keeps an input that reports back
// the text it was just given from causing another notification.
void IdentityBodyState::setText(const QString& key, const QString& text) {
    const int at = identity_parts::keyIndex(key);
    if (at < 0 || !editable() || _texts[std::size_t(at)] == text)
        return;
    _texts[std::size_t(at)] = text;
    notifyListeners();
}

QVariantList IdentityBodyState::structures() const {
    QVariantList out;
    for (const auto& choice : identity_parts::kStructures)
        out.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(choice.value)},
                               {QStringLiteral("label"), identity_parts::word(wording(), choice.word)}});
    return out;
}

// The comparison is exact: "partnership" gives 3, while an empty or unlisted structure gives -1.
int IdentityBodyState::structureIndex() const {
    const auto* begin = std::begin(identity_parts::kStructures);
    const auto* end = std::end(identity_parts::kStructures);
    const auto* found = std::find_if(
        begin, end, [this](const auto& choice) { return _structure == QLatin1String(choice.value); });
    return found == end ? -1 : int(found - begin);
}

// The other inputs keep their text. Going from "ltd" to "other" and back shows the same company
// number again, because it is only left out when the record is built.
void IdentityBodyState::chooseStructure(const QString& structure) {
    if (!editable() || structure == _structure)
        return;
    _structure = structure;
    notifyListeners();
}

void IdentityBodyState::setAuthority(bool authority) {
    if (!editable() || authority == _authority)
        return;
    _authority = authority;
    notifyListeners();
}

// One rule for the company inputs, the officer rows and the stored company number, so these change
// together. A "partnership" does not count as a company.
bool IdentityBodyState::isCompany() const {
    return _structure == u"ltd" || _structure == u"llp";
}

// Without a screen, a session or a workspace the country stays unset, which identitySearchShown()
// treats like GB.
bool IdentityBodyState::searchShown() const {
    std::optional<QString> country;
    if (PartnerOnboardingState* shownOn = screen()) {
        if (CloudSession* session = shownOn->session(); session && session->workspace())
            country = session->workspace()->country;
    }
    return identitySearchShown(editable(), country, _structure);
}

// Reads the profile and not the input, so typing another number does not move the picker's mark; a
// reload that brings a new number does.
QString IdentityBodyState::chosenNumber() const {
    return partnerText(profile(), "companyNumber");
}

// The officers are hidden, not cleared, when the structure is no company, so they return with it.
// Rows keep the order of _officers, because pickOfficer() uses the row as an index into that list.
QVariantList IdentityBodyState::officerRows() const {
    QVariantList rows;
    if (!isCompany())
        return rows;
    const QString separator = QLatin1Char(' ') + listSeparatorOf(wording()) + QLatin1Char(' ');
    for (const CompanyOfficer& officer : _officers)
        // Register texts: their direction controls go, so a name cannot turn the chip around.
        rows.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("officer-") + officer.name},
            {QStringLiteral("name"), officer.name},
            {QStringLiteral("role"), officer.role},
            {QStringLiteral("label"), registerText(officer.name) + separator + registerText(officer.role)}});
    return rows;
}

QVariant IdentityBodyState::lookingUpValue() const {
    return _lookingUp ? QVariant(*_lookingUp) : QVariant();
}

QString IdentityBodyState::legalNameLabel() const {
    return identity_parts::word(wording(), _structure == u"sole_trader" ? "fullLegalName" : "legalName");
}

QVariantMap IdentityBodyState::words() const {
    return twinWords(identity_parts::table(), wording());
}

// The name and role land in ordinary inputs: they can still be edited, and they are stored only
// when save() runs.
void IdentityBodyState::pickOfficer(int row) {
    if (!editable() || row < 0 || row >= int(_officers.size()))
        return;
    const CompanyOfficer& officer = _officers[std::size_t(row)];
    // Both keys are fixed members of identityKeys(), so the index cannot be -1 here.
    _texts[std::size_t(identity_parts::keyIndex(QStringLiteral("repName")))] = officer.name;
    _texts[std::size_t(identity_parts::keyIndex(QStringLiteral("repRole")))] = officer.role;
    notifyListeners();
}

void IdentityBodyState::pickCompany(const QString& number) {
    platform::startGuarded(this, useCompany(number));
}

// This choice also hides the search, since identitySearchShown() refuses "sole_trader".
void IdentityBodyState::notCompany() {
    chooseStructure(QStringLiteral("sole_trader"));
}

// The null test is needed: a destroyed screen turns the caller's QPointer null, and if screen()
// were null too, the comparison alone would call them equal.
bool IdentityBodyState::stillOn(const PartnerOnboardingState* shownOn) const {
    return shownOn && screen() == shownOn;
}

// Takes the number by value, because the coroutine can outlive the string its caller passed by
// reference.
QCoro::Task<void> IdentityBodyState::useCompany(QString number) {
    // Both pointers turn null when their object is destroyed. After a wait, `self` has to be
    // tested first, since calling stillOn() on a destroyed body would itself be invalid.
    const QPointer<IdentityBodyState> self(this);
    const QPointer<PartnerOnboardingState> shownOn(screen());
    _lookingUp = number;
    notifyListeners();
    try {
        PartnerApi* partner = api();
        if (!partner) {
            // This return skips the reset at the end, so the mark is taken back here.
            _lookingUp.reset();
            notifyListeners();
            co_return;
        }
        const Json answer = co_await partner->useCompany(tenant(), number);
        if (!self || !self->stillOn(shownOn))
            co_return;
        // The whole answer is checked before the first assignment; a malformed one throws while
        // the inputs are still untouched.
        const CompanyAnswer company = identity_parts::companyAnswerOf(answer);
        // A key the answer lacks is overwritten too, so no text of a previously chosen company
        // remains. The trading name and the contact inputs are not in this list and keep their
        // text.
        for (const char* key : identity_parts::kCompanyKeys)
            _texts[std::size_t(identity_parts::keyIndex(QString::fromLatin1(key)))] =
                partnerText(company.profile, key);
        // Unlike the inputs above, the structure stays as it was when the answer has none.
        if (platform::fields::has(company.profile, "structure"))
            _structure = partnerText(company.profile, "structure");
        _officers = company.officers;
        // Notifying before the reload shows the filled inputs while the record is still being
        // read.
        notifyListeners();
        // No wait lies between the check above and this call, so the screen is still there. If the
        // reload fails, the message is shown but the filled inputs stay.
        co_await shownOn->load();
    } catch (...) {
        // A failure that arrives after the body has gone or changed screens is dropped without a
        // message.
        if (self && self->stillOn(shownOn))
            showSnack(apiErrorText(std::current_exception()));
    }
    // Reached after a finished reload and after a caught failure, so neither leaves the number
    // marked as being applied. The reload was another wait, hence the repeated check.
    if (self && self->stillOn(shownOn)) {
        _lookingUp.reset();
        notifyListeners();
    }
}

// An exception from saveProfile() is not caught here and reaches whoever awaits the task; a normal
// end gives true.
QCoro::Task<bool> IdentityBodyState::save() {
    PartnerOnboardingState* shownOn = screen();
    if (!shownOn)
        co_return true;
    // The record is complete before the wait, so typing during the request does not alter what is
    // sent, and no member is used afterwards.
    Json fields = identity_parts::identityFields(_texts, _structure, isCompany(), _authority);
    co_await shownOn->saveProfile(std::move(fields));
    co_return true;
}

} // namespace brenvik

#include "moc_identity_body.cpp"
