/*
 * Runs the premises list and the form that adds to it. The list is never stored here: rows and
 * heading are worked out from the screen's partner answer at each read, so an add or a removal
 * shows once the screen has loaded the record again. Form fields live in this object, and the
 * finder works from its own copy of the name and postcode, which rebuild() refreshes. Button
 * presses pass through add() and remove(), which check that the action is allowed before starting
 * the coroutine. Since the body or the screen may disappear during a request, both are held by
 * guarded pointers and checked after a wait before being used again.
 */
#include "brenvik_app/src/cloud/business/partner/branches_body.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/business/partner/partner_pickers.h"
#include "brenvik_app/src/views/word_twins.h"
#include "platform/async/start_guarded.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace brenvik {

namespace {
namespace branches_words {

// One table serves three uses: the fixed labels listed in words(), the heading and add button
// whose key depends on state, and the registration part of a card's subtitle. A key renamed here
// must be renamed at those lookups too.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("anotherBranch"), {u"Another branch", u"شعبهٔ دیگر"}},
        {QStringLiteral("yourPremises"), {u"Your premises", u"محل کسب‌وکار شما"}},
        {QStringLiteral("nameLabel"),
         {u"Name customers know it by", u"نامی که مشتریان با آن می‌شناسند"}},
        {QStringLiteral("addressLabel"), {u"Address", u"آدرس"}},
        {QStringLiteral("postcodeLabel"), {u"Postcode", u"کد پستی"}},
        {QStringLiteral("find"), {u"Find its food hygiene rating", u"یافتن رتبهٔ بهداشت غذا"}},
        {QStringLiteral("councilLabel"), {u"Council it’s registered with", u"شهرداری محل ثبت"}},
        {QStringLiteral("councilHint"), {u"e.g. West Northamptonshire", u"مثلاً West Northamptonshire"}},
        {QStringLiteral("registeredLabel"),
         {u"These premises are registered as a food business with the council (needed at least 28 days "
          u"before trading).",
          u"این محل نزد شهرداری به‌عنوان کسب‌وکار غذایی ثبت شده "
          u"است "
          u"(دست‌کم ۲۸ روز پیش از شروع فعالیت لازم است)."}},
        {QStringLiteral("add"), {u"Add this branch", u"افزودن این شعبه"}},
        {QStringLiteral("adding"), {u"Adding…", u"در حال افزودن…"}},
        {QStringLiteral("confirmed"),
         {u"Registered with the council", u"ثبت‌شده نزد شهرداری"}},
        {QStringLiteral("notConfirmed"), {u"Registration not confirmed", u"ثبت تأیید نشده"}},
        {QStringLiteral("remove"), {u"Remove", u"حذف"}},
    };
    return words;
}

QString word(const QString& wording, const char* name) {
    return twinText(table(), QString::fromLatin1(name), wording);
}

// The rating message of the wording's localisation; made once per wording, as every card words it.
QString foodRating(const QString& wording, const QString& rating) {
    // The three localisations are function statics because this runs for every rated branch each
    // time the rows are read; looking them up per card would repeat the work.
    static const std::shared_ptr<const AppLocalizations> english =
        lookupAppLocalizations(QStringLiteral("en"));
    static const std::shared_ptr<const AppLocalizations> persian =
        lookupAppLocalizations(QStringLiteral("fa"));
    static const std::shared_ptr<const AppLocalizations> persianDigits = appWordsFor(QStringLiteral("fa"));
    // Any wording other than "faDigits" and "fa" falls back to English.
    const AppLocalizations& words = wording == u"faDigits" ? *persianDigits
                                    : wording == u"fa"     ? *persian
                                                           : *english;
    return words.text(QStringLiteral("foodHygieneRating"), {{QStringLiteral("x"), rating}});
}

// Built outside the coroutine: g++ 12 mishandles braced JSON initialisers inside them.
Json branchFields(const QString& name, const QString& address, const QString& postcode,
                  const QString& council, const std::optional<qint64>& fhrsId, bool registered) {
    Json fields = Json::object();
    fields["name"] = name.trimmed().toStdString();
    fields["address"] = address.trimmed().toStdString();
    fields["postcode"] = postcode.trimmed().toStdString();
    fields["localAuthority"] = council.trimmed().toStdString();
    // Without a picked rating the key is still sent, with a JSON null, so the request has the same
    // set of keys either way.
    fields["fhrsId"] = fhrsId ? Json(*fhrsId) : Json();
    fields["registrationConfirmed"] = registered;
    return fields;
}

} // namespace branches_words
} // namespace

BranchCard branchCard(const PartnerBranch& branch, const QString& wording) {
    BranchCard card;
    card.id = branch.id;
    card.key = QStringLiteral("branch-") + branch.id;
    // Texts from the register and from other people are shown as they are, but may not turn the line around.
    const QString name = registerText(branch.name);
    // A nameless branch is titled by its postcode, so a card with an empty name still has
    // something to identify it.
    card.title = name.isEmpty() ? registerText(branch.postcode) : name;
    QStringList parts;
    // A branch always has a postcode; were both empty, the line would start with a lone separator.
    const QString place = registerText(branch.address + QLatin1Char(' ') + branch.postcode).trimmed();
    if (!place.isEmpty())
        parts.append(place);
    // Rating and council are optional and leave no gap when empty, while the registration part is
    // always added. A branch with an address, a rating of 5 and no council gives three parts:
    // place, rating message, registration.
    if (!branch.rating.isEmpty())
        parts.append(branches_words::foodRating(wording, registerText(branch.rating)));
    if (!branch.localAuthority.isEmpty())
        parts.append(registerText(branch.localAuthority));
    parts.append(branches_words::word(wording, branch.registrationConfirmed ? "confirmed" : "notConfirmed"));
    card.subtitle = parts.join(QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' '));
    return card;
}

BranchesBodyState::BranchesBodyState(QObject* parent)
    : PartnerStepBodyState(parent) {}

// Needs the screen to exist already, since it connects to it. Passing this body as the context
// ends the connection when the body is destroyed.
void BranchesBodyState::started() {
    // A new partner answer (after an add or a removal) is a new shape of the body.
    connect(screen(), &platform::Notifier::changed, this, [this] {
        // The screen may announce changes that leave the finder's copy up to date; then there is
        // nothing for it to take over.
        if (_finderName != _name || _finderPostcode != _postcode)
            rebuild();
    });
    rebuild();
}

// Text setters call notifyListeners() directly and leave the finder alone. Typing a postcode
// therefore enables the add button at once, while finderPostcode keeps its old value until
// something calls rebuild(). The copies are set before the notification so that listeners read the
// new values.
void BranchesBodyState::rebuild() {
    _finderName = _name;
    _finderPostcode = _postcode;
    notifyListeners();
}

// Returns a copy, and an empty list while there is no screen.
std::vector<PartnerBranch> BranchesBodyState::branches() const {
    return screen() ? screen()->answer().branches : std::vector<PartnerBranch>{};
}

QVariantList BranchesBodyState::rows() const {
    QVariantList rows;
    const QString shown = wording();
    for (const PartnerBranch& branch : branches()) {
        const BranchCard card = branchCard(branch, shown);
        rows.append(QVariantMap{{QStringLiteral("key"), card.key},
                                {QStringLiteral("id"), card.id},
                                {QStringLiteral("title"), card.title},
                                {QStringLiteral("subtitle"), card.subtitle}});
    }
    return rows;
}

QString BranchesBodyState::heading() const {
    const bool any = screen() && !screen()->answer().branches.empty();
    return branches_words::word(wording(), any ? "anotherBranch" : "yourPremises");
}

void BranchesBodyState::setName(const QString& name) {
    if (_name == name)
        return;
    _name = name;
    notifyListeners();
}

void BranchesBodyState::setAddress(const QString& address) {
    if (_address == address)
        return;
    _address = address;
    notifyListeners();
}

void BranchesBodyState::setPostcode(const QString& postcode) {
    if (_postcode == postcode)
        return;
    _postcode = postcode;
    notifyListeners();
}

void BranchesBodyState::setCouncil(const QString& council) {
    if (_council == council)
        return;
    _council = council;
    notifyListeners();
}

QVariant BranchesBodyState::fhrsIdValue() const {
    return _fhrsId ? QVariant(*_fhrsId) : QVariant();
}

void BranchesBodyState::setRegistered(bool registered) {
    if (_registered == registered)
        return;
    _registered = registered;
    // Unlike the text setters, a tick also moves the finder on to the name and postcode typed so
    // far.
    rebuild();
}

bool BranchesBodyState::canAdd() const {
    return !_adding && !_postcode.trimmed().isEmpty();
}

QString BranchesBodyState::addLabel() const {
    return branches_words::word(wording(), _adding ? "adding" : "add");
}

QVariantMap BranchesBodyState::words() const {
    // Names only the labels the view reads directly; the heading, the add button and the
    // registration texts reach it through other properties.
    return twinWords(branches_words::table(),
                     {QStringLiteral("nameLabel"), QStringLiteral("addressLabel"),
                      QStringLiteral("postcodeLabel"), QStringLiteral("find"), QStringLiteral("councilLabel"),
                      QStringLiteral("councilHint"), QStringLiteral("registeredLabel"),
                      QStringLiteral("remove")},
                     wording());
}

void BranchesBodyState::openFinder() {
    if (_finding)
        return;
    _finding = true;
    rebuild();
}

void BranchesBodyState::pickPremises(const QVariantMap& premises) {
    // An empty map is the finder's way of saying the premises are not listed, so it must not
    // become a match with id 0.
    if (premises.isEmpty()) {
        pick(std::nullopt);
        return;
    }
    PremisesMatch match;
    match.fhrsId = premises.value(QStringLiteral("fhrsId")).toLongLong();
    match.name = premises.value(QStringLiteral("name")).toString();
    match.address = premises.value(QStringLiteral("address")).toString();
    match.rating = premises.value(QStringLiteral("rating")).toString();
    match.localAuthority = premises.value(QStringLiteral("localAuthority")).toString();
    pick(match);
}

// Takes only the rating id and, if the council field is empty, the council; the typed name,
// address and postcode stay. With an empty council field, a match with id 123 sets the id, fills
// in its council and keeps the finder open. Without a match the id is dropped, the council stays
// and the finder closes.
void BranchesBodyState::pick(const std::optional<PremisesMatch>& match) {
    if (match) {
        _fhrsId = match->fhrsId;
        // A council the person typed is theirs to keep.
        if (_council.isEmpty())
            _council = match->localAuthority;
    } else
        _fhrsId.reset();
    // Open while a match is chosen, so the choice shows; closed for premises not listed yet.
    _finding = match.has_value();
    rebuild();
}

void BranchesBodyState::add() {
    // Checked here as well as in the view, because the method can be invoked whatever state the
    // button is in.
    if (!canAdd() || !editable())
        return;
    platform::startGuarded(this, _add());
}

void BranchesBodyState::remove(const QString& branchId) {
    if (!editable())
        return;
    platform::startGuarded(this, removeBranch(branchId));
}

QCoro::Task<void> BranchesBodyState::_add() {
    PartnerApi* partner = api();
    // Repeats the running check because this coroutine is public and can be started without add().
    // The postcode and editing checks are made only in add().
    if (!partner || _adding)
        co_return;
    const QPointer<BranchesBodyState> self(this);
    const QPointer<PartnerOnboardingState> onboarding(screen());
    const QString business = tenant();
    // The request is built from the form before the first wait, so later typing does not alter it.
    const Json fields =
        branches_words::branchFields(_name, _address, _postcode, _council, _fhrsId, _registered);
    // Set before the request goes out: from here canAdd() is false and the button shows its
    // "Adding…" label, which keeps a second press from sending the same branch twice.
    _adding = true;
    rebuild();
    try {
        co_await partner->addBranch(business, fields);
        if (!self)
            co_return;
        // Reached only when the service accepted the branch, so a refused request leaves the
        // inputs for another try. The form is emptied before the record is read again, while the
        // add still counts as running.
        _name.clear();
        _address.clear();
        _postcode.clear();
        _council.clear();
        _fhrsId.reset();
        _registered = false;
        _finding = false;
        rebuild();
        if (onboarding)
            co_await onboarding->load();
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        // This also catches a failure of the reload that follows a successful add; by then the
        // form is already empty.
        showSnack(apiErrorText(std::current_exception()));
    }
    // Success and caught failure both end here, so the button becomes usable again as soon as a
    // postcode is present. The early returns above skip it because the body no longer exists
    // there.
    _adding = false;
    rebuild();
}

QCoro::Task<void> BranchesBodyState::removeBranch(QString branchId) {
    PartnerApi* partner = api();
    if (!partner)
        co_return;
    // Taken before the wait, since the person may leave the step while the removal is under way.
    // If only the screen is gone, the removal still counts and just the reload is skipped.
    const QPointer<BranchesBodyState> self(this);
    const QPointer<PartnerOnboardingState> onboarding(screen());
    try {
        co_await partner->removeBranch(tenant(), branchId);
        if (!self)
            co_return;
        if (onboarding)
            co_await onboarding->load();
    } catch (...) {
        if (!self)
            co_return;
        // Without a word the press would seem to do nothing; the list stays as the service last gave it.
        showSnack(apiErrorText(std::current_exception()));
    }
}

} // namespace brenvik

#include "moc_branches_body.cpp"
