/*
 * Runs the first two set-up steps: choosing a business type, kind and features, then naming the
 * business. The answers live in the flow, not in these bodies; input is passed to the flow, and
 * its answersChanged signal comes back as changed, so the view reads the properties again. The
 * type step must first load its list, and its save() only checks the answers. The name step's
 * save() is where the business is created from what the flow has collected.
 */
#include "brenvik_app/src/cloud/business/setup/setup_first_steps.h"

#include "brenvik_app/src/cloud/business/setup/setup_cloud.h"
#include "brenvik_app/src/cloud/business/setup/setup_flow.h"
#include "brenvik_app/src/cloud/business/setup/setup_names.h"
#include "brenvik_app/src/cloud/business/setup/setup_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/place/countries.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(firstStepsLog, "brenvik.business.setup.steps")

// The title and line a feature switch shows: fixed words for the three known ones, else its own.
QPair<QString, QString> featureWords(const BusinessFeature& feature, const QString& wording) {
    // Built once with the English words as keys; the translation happens at each call, since the
    // wording can differ between calls.
    static const QHash<QString, QPair<QString, QString>> known{
        {QStringLiteral("collection"),
         {QStringLiteral("Orders to collect"), QStringLiteral("Customers order and pick it up.")}},
        {QStringLiteral("delivery"),
         {QStringLiteral("Delivery"), QStringLiteral("You bring orders to customers.")}},
        {QStringLiteral("booking"),
         {QStringLiteral("Table bookings"), QStringLiteral("Customers book a table.")}}};
    // A feature outside the table shows its own title and description, untranslated.
    const auto found = known.constFind(feature.id);
    if (found == known.constEnd())
        return {feature.title, feature.description};
    return {setupWord(wording, found->first), setupWord(wording, found->second)};
}

// A feature that is not in the list counts as off.
bool featureOn(const QList<BusinessFeature>& features, const char* id) {
    for (const BusinessFeature& feature : features) {
        if (feature.id == QLatin1String(id))
            return feature.on;
    }
    return false;
}

} // namespace

SetupTypeBodyState::SetupTypeBodyState(QObject* parent)
    : SetupBodyState(parent) {
    // The unique connection keeps the same flow, when set again, from refreshing the view twice
    // per answer.
    connect(this, &SetupBodyState::flowChanged, this, [this] {
        if (flow())
            connect(flow(), &SetupFlowState::answersChanged, this, &SetupBodyState::changed,
                    Qt::UniqueConnection);
    });
}

void SetupTypeBodyState::started() {
    platform::startGuarded(this, loadTypes());
}

void SetupTypeBodyState::retry() {
    // Works only after a failure, and the flag is cleared before the new load starts, so a second
    // tap does not start another load beside it.
    if (!_failed)
        return;
    _failed = false;
    clearError();
    emit changed();
    platform::startGuarded(this, loadTypes());
}

QCoro::Task<void> SetupTypeBodyState::loadTypes() {
    QPointer<SetupTypeBodyState> self(this);
    // With no types and no failure, state() reads "loading" until this run ends.
    _types.reset();
    _failed = false;
    try {
        SetupFlowState* owner = flow();
        // Thrown inside the try, so a missing session ends like a failed request: a sentence on
        // the page and the state "failed".
        if (!owner || !owner->session())
            throw platform::UserError(QStringLiteral("Sign in first."));
        // A loader that was set takes the place of the cloud request.
        auto loading =
            _loader ? _loader(owner->session()->api()) : loadBusinessTypes(owner->session()->api());
        QList<BusinessType> types = co_await std::move(loading);
        if (!self)
            co_return;
        _types = std::move(types);
        // A list with one type leaves nothing to choose, so it is selected for the person. An
        // answer already in the flow, such as one from a draft, is kept.
        if (flow() && flow()->businessTypeText().isEmpty() && _types->size() == 1)
            flow()->setBusinessType(_types->first().id);
    } catch (...) {
        // The body may have been destroyed during the request; its members must not be touched
        // then.
        if (!self)
            co_return;
        qCInfo(firstStepsLog) << "business types did not load";
        _failed = true;
        setError(failureSentence(std::current_exception()));
    }
    // Reached after success and failure alike, as both change state().
    emit changed();
}

QString SetupTypeBodyState::state() const {
    // Loaded types decide first; the failure flag counts only without them.
    if (_types)
        return QStringLiteral("ready");
    return _failed ? QStringLiteral("failed") : QStringLiteral("loading");
}

QString SetupTypeBodyState::wording() const {
    return flow() ? flow()->wording() : QStringLiteral("en");
}

// Null without a flow or when the chosen id is unknown. A result therefore proves that flow() is
// set, which callers rely on. It searches businessTypes(), not _types directly, so comingSoon()
// and showKinds() test _types themselves to stay false until the load is done.
const BusinessType* SetupTypeBodyState::selectedType() const {
    if (!flow())
        return nullptr;
    const QString id = flow()->businessTypeText();
    for (const BusinessType& type : businessTypes()) {
        if (type.id == id)
            return &type;
    }
    return nullptr;
}

QVariantList SetupTypeBodyState::typeTiles() const {
    QVariantList tiles;
    if (!_types)
        return tiles;
    const QString chosen = flow() ? flow()->businessTypeText() : QString();
    // Types that offer no features stay in the list with a note and can be selected, which opens
    // the "coming soon" part.
    for (const BusinessType& type : *_types)
        tiles.append(QVariantMap{
            {QStringLiteral("id"), type.id},
            {QStringLiteral("label"), type.label(wording())},
            {QStringLiteral("icon"), type.icon},
            {QStringLiteral("note"),
             type.offersFeatures() ? QString() : setupWord(wording(), QStringLiteral("Coming soon"))},
            {QStringLiteral("selected"), type.id == chosen}});
    return tiles;
}

bool SetupTypeBodyState::comingSoon() const {
    const BusinessType* type = selectedType();
    return _types && type && !type->offersFeatures();
}

QString SetupTypeBodyState::soonTitle() const {
    const BusinessType* type = selectedType();
    return type ? setupWordWith(wording(), QStringLiteral("%1 is coming soon"), {type->label(wording())})
                : QString();
}

// Looks at the selected type, so the thanks disappears when another type is chosen and returns
// with the first.
bool SetupTypeBodyState::askedSelected() const {
    const BusinessType* type = selectedType();
    return type && _asked.contains(type->id);
}

// The counterpart of comingSoon(): once the list is loaded and a type is selected, exactly one of
// the two is true; before that neither is.
bool SetupTypeBodyState::showKinds() const {
    const BusinessType* type = selectedType();
    return _types && type && type->offersFeatures();
}

QVariantList SetupTypeBodyState::kindTiles() const {
    QVariantList tiles;
    if (!showKinds())
        return tiles;
    // showKinds() was true, so both the flow and the selected type exist here.
    const QString chosen = flow()->kindText();
    for (const BusinessKind& kind : selectedType()->kinds)
        tiles.append(QVariantMap{{QStringLiteral("id"), kind.id},
                                 {QStringLiteral("label"), kind.label(wording())},
                                 {QStringLiteral("icon"), kind.icon},
                                 {QStringLiteral("selected"), kind.id == chosen}});
    return tiles;
}

QVariantList SetupTypeBodyState::featureRows() const {
    QVariantList rows;
    // The features depend on the kind, so no switches are offered before one is chosen.
    if (!showKinds() || flow()->kindText().isEmpty())
        return rows;
    for (const BusinessFeature& feature : flow()->features()) {
        const auto [title, line] = featureWords(feature, wording());
        rows.append(QVariantMap{{QStringLiteral("id"), feature.id},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("line"), line},
                                {QStringLiteral("on"), feature.on}});
    }
    return rows;
}

QVariantMap SetupTypeBodyState::words() const {
    static const QList<QPair<const char*, const char*>> names{
        {"loading", "Loading"},
        {"soonLine", "Brenvik is for food businesses for now. We’ll email you once when yours is ready."},
        {"asked", "Thanks, we’ll tell you."},
        {"tellMe", "Tell me when it’s ready"},
        {"closest", "Which is closest?"},
        {"offer", "What do you offer?"},
        {"offerLine", "You can add or remove these later in Settings → Features."},
        {"tryAgain", "Try again"}};
    QVariantMap words;
    // The names are plain ASCII, but the English texts hold curly quotes and an arrow and must be
    // read as UTF-8.
    for (const auto& [name, english] : names)
        words.insert(QString::fromLatin1(name), setupWord(wording(), QString::fromUtf8(english)));
    return words;
}

void SetupTypeBodyState::chooseType(const QString& id) {
    if (!flow())
        return;
    flow()->setBusinessType(id);
    // A refusal shown for the earlier choice no longer fits the new one.
    clearError();
    emit changed();
}

void SetupTypeBodyState::chooseKind(const QString& id) {
    const BusinessType* type = selectedType();
    if (!type || !type->offersFeatures())
        return;
    // The kind goes to the flow together with the features its type gives for it, so the switches
    // match the kind.
    flow()->chooseKind(id, type->features(id));
    clearError();
    emit changed();
}

void SetupTypeBodyState::setFeature(const QString& id, bool on) {
    if (!flow())
        return;
    flow()->setFeature(id, on);
    clearError();
    emit changed();
}

void SetupTypeBodyState::tellMe() {
    platform::startGuarded(this, _tellMe());
}

QCoro::Task<void> SetupTypeBodyState::_tellMe() {
    const BusinessType* type = selectedType();
    // _asking stops a second tap from sending the request again while the first is under way.
    if (!type || _asking || !flow() || !flow()->session())
        co_return;
    QPointer<SetupTypeBodyState> self(this);
    // Copied before the wait, because the person may select another type meanwhile. The type that
    // was asked about is the one marked, not the one selected when the answer comes.
    const QString id = type->id;
    _asking = true;
    emit changed();
    try {
        auto sending = askTypeInterest(flow()->session()->api(), id);
        co_await std::move(sending);
        if (self)
            _asked.insert(id);
    } catch (...) {
        // The id is not marked as asked, so the person can try again.
        if (self)
            setError(failureSentence(std::current_exception()));
    }
    if (!self)
        co_return;
    // Cleared after success and failure, or the request could not be sent again from this body.
    _asking = false;
    emit changed();
}

// Gives the first reason the step cannot go on, in the order the page asks: type, readiness, kind,
// features. Later checks need the earlier ones, as the flow is used without a test once a type was
// found.
std::optional<QString> SetupTypeBodyState::refusal() const {
    const QString wording = this->wording();
    const BusinessType* type = selectedType();
    if (!type)
        return setupWord(wording, QStringLiteral("Choose what kind of business it is."));
    if (!type->offersFeatures())
        return setupWordWith(
            wording,
            QStringLiteral(
                "%1 businesses are coming soon. Tap “Tell me when it’s ready” and we’ll let you know."),
            {type->label(wording)});
    if (flow()->kindText().isEmpty())
        return setupWord(wording, QStringLiteral("Choose the one closest to your business."));
    const QList<BusinessFeature>& features = flow()->features();
    // Bookings alone are not enough: with booking on and both collection and delivery off, the
    // step is refused.
    if (!featureOn(features, "collection") && !featureOn(features, "delivery"))
        return setupWord(wording, QStringLiteral("Choose collection, delivery or both."));
    return std::nullopt;
}

QCoro::Task<bool> SetupTypeBodyState::save() {
    // Nothing is sent: the flow carries the answers.
    const std::optional<QString> refused = refusal();
    // The reason is shown on the page and the step stays; without one the answer is true and the
    // flow moves on with what it holds.
    if (refused)
        fail(*refused);
    co_return !refused;
}

SetupNameBodyState::SetupNameBodyState(QObject* parent)
    : SetupBodyState(parent) {
    connect(this, &SetupBodyState::flowChanged, this, [this] {
        if (flow())
            connect(flow(), &SetupFlowState::answersChanged, this, &SetupBodyState::changed,
                    Qt::UniqueConnection);
    });
}

QString SetupNameBodyState::wording() const {
    return flow() ? flow()->wording() : QStringLiteral("en");
}

QVariantList SetupNameBodyState::countries() const {
    QVariantList items;
    for (const Country& country : Countries::all())
        items.append(
            QVariantMap{{QStringLiteral("value"), country.code}, {QStringLiteral("label"), country.name}});
    return items;
}

bool SetupNameBodyState::showCompanies() const {
    // Company search is for new businesses in the United Kingdom only, and until the person
    // dismisses it. The code is compared in upper case, so "gb" counts too.
    return flow() && !flow()->existing() && _offerCompanies && flow()->country().toUpper() == u"GB";
}

QVariantMap SetupNameBodyState::words() const {
    static const QList<QPair<const char*, const char*>> names{
        {"country", "Country"},
        {"company", "Company name"},
        {"companyHint", "Company name, number, postcode or address"},
        {"brand", "Brand name"},
        {"brandLine", "The name customers see; used for your website address."},
        {"connectAi", "Connect your AI now"},
        {"sameSignIn", "Your account keeps ordering food too, with the same sign-in."}};
    QVariantMap words;
    for (const auto& [name, english] : names)
        words.insert(QString::fromLatin1(name), setupWord(wording(), QString::fromUtf8(english)));
    return words;
}

void SetupNameBodyState::chooseCountry(const QString& code) {
    // This setter and the ones for name, brand and company emit nothing here; the view is
    // refreshed through the flow's answersChanged, connected in the constructor.
    if (flow())
        flow()->setCountry(code);
}

void SetupNameBodyState::typeName(const QString& text) {
    if (flow())
        flow()->setName(text);
}

void SetupNameBodyState::typeBrand(const QString& text) {
    if (flow())
        flow()->setBrand(text);
}

void SetupNameBodyState::pickCompany(const QString& number, const QString& name) {
    if (flow())
        flow()->pickCompany(number, name);
}

void SetupNameBodyState::dismissCompanies() {
    _offerCompanies = false;
    if (flow())
        flow()->forgetCompany();
    // Needed here because _offerCompanies belongs to this body, so the flow cannot announce its
    // change.
    emit changed();
}

QCoro::Task<bool> SetupNameBodyState::save() {
    SetupFlowState* owner = flow();
    if (!owner)
        co_return false;
    // Spaces alone count as no name.
    if (owner->name().trimmed().isEmpty()) {
        fail(setupWord(wording(), QStringLiteral("Type the company name.")));
        co_return false;
    }
    // A blank brand is filled from the company name without its suffix. This must come before the
    // creation, which uses the flow's answers; a brand the person typed stays.
    if (owner->brand().trimmed().isEmpty())
        owner->fillBrand(withoutCompanySuffix(owner->name()));
    auto creating = owner->createBusiness();
    co_await std::move(creating);
    // Nothing of this body is used after the wait, so it needs no lifetime test. A failed creation
    // leaves as an exception and never gets here.
    co_return true;
}

} // namespace brenvik

#include "moc_setup_first_steps.cpp"
