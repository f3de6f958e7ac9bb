#include "brenvik_app/src/cloud/business/setup/setup_flow.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/details/business_details_api.h"
#include "brenvik_app/src/cloud/business/setup/setup_body.h"
#include "brenvik_app/src/cloud/business/setup/setup_cloud.h"
#include "brenvik_app/src/cloud/business/setup/setup_names.h"
#include "brenvik_app/src/cloud/business/setup/setup_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/setup_exit.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/place/countries.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QCoroSignal>
#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(flowLog, "brenvik.business.setup.flow")

const QString kDraftKey = QStringLiteral("brenvik.business.setup.");

bool isGreatBritainCode(const QString& country) {
    const QString code = country.trimmed().toUpper();
    return code.isEmpty() || code == u"GB";
}

QString blankToEmpty(const Json& value) {
    return value.is_null() ? QString() : platform::fields::textForm(value);
}

// The first of the two texts of the profile that is not blank; empty when neither is.
QString firstFilled(const Json& profile, const char* first, const char* second) {
    const QString own = blankToEmpty(platform::fields::member(profile, first));
    return own.trimmed().isEmpty() ? blankToEmpty(platform::fields::member(profile, second)) : own;
}

// The partner record's trading address, else its registered one, with its postcode when the address does not
// hold it already.
QString addressOfProfile(const Json& profile) {
    const QString address = firstFilled(profile, "tradingAddress", "registeredAddress");
    const QString postcode = firstFilled(profile, "tradingPostcode", "registeredPostcode");
    QStringList parts;
    if (!address.trimmed().isEmpty())
        parts << address;
    if (!postcode.trimmed().isEmpty() && !address.toLower().contains(postcode.toLower()))
        parts << postcode;
    return parts.join(QStringLiteral(", "));
}

QCoro::Task<Json> realPartnerProfile(CloudSession& session, QString tenant) {
    auto asking = session.api().send("GET", QStringLiteral("/api/t/") + pathSegment(tenant) +
                                                QStringLiteral("/partner"));
    const Json answer = co_await std::move(asking);
    const Json& profile = platform::fields::member(answer, "profile");
    Json kept = profile.is_object() ? profile : Json::object();
    co_return kept;
}

QCoro::Task<void> saveFlowForLater(QPointer<SetupFlowState> flow) {
    if (!flow)
        co_return;
    auto saving = flow->_saveForLater();
    co_await std::move(saving);
}

} // namespace

SetupFlowState::SetupFlowState(QObject* parent)
    : QObject(parent) {}

SetupFlowState::~SetupFlowState() = default;

void SetupFlowState::componentComplete() {
    if (_autoOpen)
        open();
}

QObject* SetupFlowState::sessionObject() const {
    return _session.data();
}

void SetupFlowState::setSession(QObject* session) {
    auto* given = qobject_cast<CloudSession*>(session);
    if (_session == given)
        return;
    _session = given;
    emit changed();
}

void SetupFlowState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    emit changed();
}

void SetupFlowState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit changed();
    emit answersChanged();
}

void SetupFlowState::setAutoOpen(bool on) {
    if (_autoOpen == on)
        return;
    _autoOpen = on;
    emit changed();
}

RpcBusinessApi SetupFlowState::api() const {
    return RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
}

const SetupStep& SetupFlowState::currentStep() const {
    const QList<SetupStep>& steps = setupSteps();
    return steps[qBound(0, _answers.index, int(steps.size()) - 1)];
}

QString SetupFlowState::stepId() const {
    return currentStep().id;
}

QString SetupFlowState::stepTitle() const {
    return currentStep().titleIn(_wording);
}

QString SetupFlowState::stepSubtitle() const {
    return currentStep().subtitleIn(_wording);
}

QString SetupFlowState::progressText() const {
    return setupWordWith(_wording, QStringLiteral("Step %1 of %2"),
                         {QString::number(_answers.index + 1), QString::number(countedSetupSteps())});
}

double SetupFlowState::progress() const {
    return double(_answers.index + 1) / countedSetupSteps();
}

QString SetupFlowState::nextUp() const {
    if (onDoneStep())
        return {};
    const bool bookings = _overview && _overview->bookings;
    const int after = stepAfter(_answers.index, 1, _placeKnown, bookings);
    const QList<SetupStep>& steps = setupSteps();
    if (after < 0 || after >= steps.size() || steps[after].id == u"done")
        return {};
    return setupWordWith(_wording, QStringLiteral("Next: %1"), {steps[after].titleIn(_wording)});
}

bool SetupFlowState::showBack() const {
    if (_answers.index <= 0)
        return false;
    return !(hasApp() && setupSteps()[_answers.index - 1].beforeBusiness);
}

bool SetupFlowState::showSkip() const {
    return currentStep().optional;
}

bool SetupFlowState::onDoneStep() const {
    return currentStep().id == u"done";
}

bool SetupFlowState::loading() const {
    return existing() && (!_overview || _making);
}

QString SetupFlowState::loadingText() const {
    if (_making)
        return setupWordWith(_wording, QStringLiteral("Making %1…"),
                             {setupPersian(_wording) ? latinSpan(*_making) : *_making});
    return setupWord(_wording, QStringLiteral("Opening your business…"));
}

QVariantMap SetupFlowState::words() const {
    return {{QStringLiteral("back"), setupWord(_wording, QStringLiteral("Back"))},
            {QStringLiteral("skip"), setupWord(_wording, QStringLiteral("Skip"))},
            {QStringLiteral("next"), setupWord(_wording, QString::fromUtf8(_busy ? "Saving…" : "Next"))},
            {QStringLiteral("tryAgain"), setupWord(_wording, QStringLiteral("Try again"))},
            {QStringLiteral("loading"), setupWord(_wording, QStringLiteral("Loading"))}};
}

void SetupFlowState::setName(const QString& name) {
    if (_answers.name == name)
        return;
    _answers.name = name;
    _answers.company.reset();
    if (!_answers.brandEdited)
        _answers.brand = withoutCompanySuffix(name);
    emit answersChanged();
}

void SetupFlowState::setBrand(const QString& brand) {
    if (_answers.brand == brand)
        return;
    _answers.brand = brand;
    _answers.brandEdited = true;
    emit answersChanged();
}

void SetupFlowState::fillBrand(const QString& brand) {
    if (_answers.brand == brand)
        return;
    _answers.brand = brand;
    emit answersChanged();
}

void SetupFlowState::setCountry(const QString& country) {
    if (_country == country)
        return;
    _country = country;
    if (!isGreatBritainCode(country))
        _answers.company.reset();
    emit answersChanged();
}

void SetupFlowState::pickCompany(const QString& number, const QString& name) {
    _answers.company = number;
    _answers.name = name;
    if (!_answers.brandEdited)
        _answers.brand = withoutCompanySuffix(name);
    emit answersChanged();
}

void SetupFlowState::forgetCompany() {
    if (!_answers.company)
        return;
    _answers.company.reset();
    emit answersChanged();
}

void SetupFlowState::setBusinessType(const std::optional<QString>& type) {
    if (_answers.businessType == type)
        return;
    _answers.businessType = type;
    emit answersChanged();
}

void SetupFlowState::chooseKind(const QString& kind, const QList<BusinessFeature>& defaults) {
    if (_answers.kind == kind)
        return;
    _answers.features = defaults;
    _answers.kind = kind;
    emit answersChanged();
}

void SetupFlowState::setFoodConnectorAllowed(bool allowed) {
    if (_answers.foodConnectorAllowed == allowed)
        return;
    _answers.foodConnectorAllowed = allowed;
    emit answersChanged();
}

void SetupFlowState::setBusinessConnectorAllowed(bool allowed) {
    if (_answers.businessConnectorAllowed == allowed)
        return;
    _answers.businessConnectorAllowed = allowed;
    emit answersChanged();
}

void SetupFlowState::setFeature(const QString& id, bool on) {
    for (BusinessFeature& feature : _answers.features) {
        if (feature.id == id && feature.on != on) {
            feature.on = on;
            emit answersChanged();
        }
    }
}

void SetupFlowState::registerBody(SetupBodyState* body) {
    _body = body;
}

void SetupFlowState::releaseBody(SetupBodyState* body) {
    if (_body == body)
        _body = nullptr;
}

void SetupFlowState::setError(std::optional<QString> error) {
    if (_error == error)
        return;
    _error = std::move(error);
    emit changed();
}

void SetupFlowState::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    emit changed();
}

void SetupFlowState::open() {
    if (_opened)
        return;
    _opened = true;
    platform::startGuarded(this, _open());
}

QCoro::Task<void> SetupFlowState::_open() {
    if (!_session)
        co_return;
    const std::optional<PendingSetup>& pending = _session->pendingSetup;
    if (pending && !pending->businessKind.isEmpty())
        _answers.kind = pending->businessKind;
    if (_answers.kind || existing())
        _answers.businessType = QStringLiteral("food");
    const std::optional<Workspace>& workspace = _session->workspace();
    _country = workspace ? workspace->country : Countries::deviceCountry().code;
    if (pending)
        _answers.name = pending->tradingName;
    else if (existing() && workspace)
        _answers.name = workspace->name;
    if (!existing()) {
        const QString account = _session->me() ? _session->me()->account.id : QString();
        const std::optional<QString> draft = _session->prefs().server().getString(kDraftKey + account);
        if (draft && !restoreSetupDraft(*draft, _answers))
            qCInfo(flowLog) << "set-up draft read in part";
        emit answersChanged();
        emit changed();
        co_return;
    }
    emit answersChanged();
    emit changed();
    auto loading = load();
    co_await std::move(loading);
}

void SetupFlowState::retry() {
    setError(std::nullopt);
    platform::startGuarded(this, load());
}

QCoro::Task<void> SetupFlowState::load() {
    QPointer<SetupFlowState> self(this);
    const RpcBusinessApi front = api();
    try {
        auto reading = fetchOverview(front);
        BusinessOverview overview = co_await std::move(reading);
        if (!self || !_session)
            co_return;
        if (!overview.app && _session->pendingSetup) {
            const PendingSetup pending = *_session->pendingSetup;
            _making = pending.tradingName;
            emit changed();
            QList<QPair<QString, bool>> features;
            for (auto it = pending.features.cbegin(); it != pending.features.cend(); ++it)
                features.append({it.key(), it.value()});
            auto creating =
                createBusinessApp(front, std::move(features), pending.tradingName, pending.businessKind);
            overview = co_await std::move(creating);
            if (!self || !_session)
                co_return;
        }
        if (overview.app) {
            _session->pendingSetup.reset();
            _placeMarked = overview.setup.contains(QStringLiteral("place"));
            auto details = fetchDetails(front);
            const BusinessProfile profile = co_await std::move(details);
            if (!self || !_session)
                co_return;
            auto checking = checkPlace(profile);
            co_await std::move(checking);
            if (!self || !_session)
                co_return;
            QString company = profile.companyName;
            if (company.isEmpty()) {
                company = _session->pendingLegalName.value_or(QString());
                if (!company.isEmpty()) {
                    auto saving = saveDetails(front, Json{{"company_name", platform::toStdString(company)}});
                    co_await std::move(saving);
                    if (!self || !_session)
                        co_return;
                }
                _session->pendingLegalName.reset();
            }
            if (company.isEmpty() && _session->workspace()) {
                auto asking = partnerProfile();
                const Json partner = co_await std::move(asking);
                if (!self)
                    co_return;
                company = blankToEmpty(platform::fields::member(partner, "legalName"));
                if (!company.isEmpty()) {
                    auto saving = saveDetails(front, Json{{"company_name", platform::toStdString(company)}});
                    co_await std::move(saving);
                }
            }
            if (!self)
                co_return;
            _answers.name = company.isEmpty() ? overview.name : company;
            _answers.brand = profile.name.isEmpty() ? withoutCompanySuffix(_answers.name) : profile.name;
            emit answersChanged();
        }
        _answers.index = overview.app ? resumeIndex(overview, _placeKnown) : 0;
        _overview = std::move(overview);
        _making.reset();
        emit changed();
    } catch (...) {
        if (!self)
            co_return;
        qCInfo(flowLog) << "business did not open";
        setError(failureSentence(std::current_exception()));
    }
}

QCoro::Task<void> SetupFlowState::checkPlace(BusinessProfile profile) {
    _placeKnown = !profile.address.trimmed().isEmpty() || (profile.lat && profile.lng);
    if (_placeKnown && !_placeMarked) {
        QPointer<SetupFlowState> self(this);
        auto marking = markSetup(api(), {QStringLiteral("place")});
        co_await std::move(marking);
        if (self)
            _placeMarked = true;
    }
}

void SetupFlowState::go(int direction) {
    const bool bookings = _overview && _overview->bookings;
    const int position = stepAfter(_answers.index, direction, _placeKnown, bookings);
    const QList<SetupStep>& steps = setupSteps();
    if (position < 0 || position >= steps.size())
        return;
    if (hasApp() && steps[position].beforeBusiness)
        return;
    _error.reset();
    _answers.index = position;
    emit scrolledToTop();
    emit changed();
}

void SetupFlowState::back() {
    if (_busy)
        return;
    go(-1);
}

void SetupFlowState::next() {
    platform::startGuarded(this, _next());
}

void SetupFlowState::skip() {
    platform::startGuarded(this, _skip());
}

QCoro::Task<void> SetupFlowState::_next() {
    if (_busy)
        co_return;
    QPointer<SetupFlowState> self(this);
    setBusy(true);
    setError(std::nullopt);
    try {
        bool ok = true;
        if (QPointer<SetupBodyState> body = _body) {
            auto saving = body->save();
            ok = co_await std::move(saving);
        }
        if (ok && self) {
            const SetupStep step = currentStep();
            if (existing() && hasApp()) {
                if (step.id == u"details" || step.id == u"place") {
                    auto reading = fetchDetails(api());
                    const BusinessProfile profile = co_await std::move(reading);
                    if (!self)
                        co_return;
                    auto checking = checkPlace(profile);
                    co_await std::move(checking);
                }
                if (self && !step.beforeBusiness && step.id != u"done" &&
                    !(step.id == u"place" && _placeMarked)) {
                    auto marking = markSetup(api(), {step.id});
                    co_await std::move(marking);
                }
            }
            // A business just created moves the session on: the page stays on the name.
            if (self && !(!existing() && step.id == u"name"))
                go(1);
        }
        if (!ok && self)
            emit refused();
    } catch (...) {
        if (self) {
            setError(failureSentence(std::current_exception()));
            emit refused();
        }
    }
    if (self)
        setBusy(false);
}

QCoro::Task<void> SetupFlowState::_skip() {
    if (_busy)
        co_return;
    QPointer<SetupFlowState> self(this);
    setBusy(true);
    try {
        if (existing() && hasApp()) {
            auto marking = markSetup(api(), {currentStep().id});
            co_await std::move(marking);
        }
        if (self)
            go(1);
    } catch (...) {
        if (self)
            setError(failureSentence(std::current_exception()));
    }
    if (self)
        setBusy(false);
}

void SetupFlowState::keepOverview(BusinessOverview overview) {
    _overview = std::move(overview);
    emit changed();
}

void SetupFlowState::finish() {
    if (_session && _session->workspace())
        noteOnboardingDone(_session->api(), _session->workspace()->id);
    if (_onDone)
        _onDone(true);
    emit ended(true);
}

void SetupFlowState::leave() {
    if (!canLeave())
        return;
    if (_onDone)
        _onDone(false);
    emit ended(false);
}

void SetupFlowState::useExit(QObject* exitState) {
    auto* exit = qobject_cast<SetupExitState*>(exitState);
    if (!exit)
        return;
    // Not a coroutine lambda: the frame must not hold the closure, which the exit may replace meanwhile.
    exit->onPause = [self = QPointer<SetupFlowState>(this)] { return saveFlowForLater(self); };
}

QCoro::Task<void> SetupFlowState::_saveForLater() {
    if (!_session)
        co_return;
    const QString account = _session->me() ? _session->me()->account.id : QString();
    if (!existing() && !account.isEmpty()) {
        Prefs prefs = _session->prefs();
        auto writing = prefs.setupPrefSet(account, setupDraftText(_answers));
        co_await std::move(writing);
        co_return;
    }
    const SetupStep step = currentStep();
    if (existing() && hasApp() && !step.beforeBusiness && step.id != u"done") {
        if (QPointer<SetupBodyState> body = _body) {
            auto saving = body->saveForLater();
            co_await std::move(saving);
        }
    }
}

QCoro::Task<void> SetupFlowState::createBusiness() {
    if (!_session)
        throw platform::UserError(QStringLiteral("Sign in first."));
    QPointer<SetupFlowState> self(this);
    const QString trimmedBrand = _answers.brand.trimmed();
    const QString trading = trimmedBrand.isEmpty() ? withoutCompanySuffix(_answers.name) : trimmedBrand;
    QList<QPair<QString, bool>> features;
    QMap<QString, bool> featureMap;
    for (const BusinessFeature& feature : std::as_const(_answers.features)) {
        features.append({feature.id, feature.on});
        featureMap.insert(feature.id, feature.on);
    }
    const QString type = _answers.kind.value_or(QStringLiteral("other"));
    if (!existing()) {
        NewBusiness business;
        business.legalName = _answers.name.trimmed();
        business.tradingName = trading;
        business.businessType = _answers.businessType.value_or(QStringLiteral("food"));
        business.country = _country;
        if (isGreatBritainCode(_country))
            business.companyNumber = _answers.company;
        business.features = featureMap;
        business.businessKind = type;
        business.customerConnectorAllowed = _answers.foodConnectorAllowed;
        business.businessConnectorAllowed = _answers.businessConnectorAllowed;
        auto creating = _session->createBusiness(std::move(business));
        co_await std::move(creating);
        co_return;
    }
    const RpcBusinessApi front = api();
    auto creating = createBusinessApp(front, std::move(features), trading, type);
    BusinessOverview overview = co_await std::move(creating);
    if (!self || !_session)
        co_return;
    _overview = std::move(overview);
    emit changed();
    const std::optional<Workspace> workspace = _session->workspace();
    if (workspace) {
        auto allowing = allowConnectors(_session->api(), workspace->id, _answers.foodConnectorAllowed,
                                        _answers.businessConnectorAllowed);
        co_await std::move(allowing);
        if (!self || !_session)
            co_return;
    }
    auto saving = saveDetails(front, Json{{"company_name", platform::toStdString(_answers.name.trimmed())}});
    co_await std::move(saving);
    if (!self || !_session)
        co_return;
    if (workspace && workspace->name != trading) {
        try {
            auto renaming = renameBusiness(_session->api(), workspace->id, trading);
            co_await std::move(renaming);
        } catch (...) {
            qCInfo(flowLog) << "business name not changed";
        }
        if (!self || !_session)
            co_return;
    }
    auto placing = _session->setBusinessCountry(_country);
    co_await std::move(placing);
}

QCoro::Task<Json> SetupFlowState::partnerProfile() {
    QPointer<SetupFlowState> self(this);
    if (_partnerProfile) {
        // A copy: what a coroutine returns is moved from.
        Json kept = *_partnerProfile;
        co_return kept;
    }
    if (_partnerAsked) {
        co_await qCoro(this, &SetupFlowState::partnerProfileReady);
        Json shared = Json::object();
        if (self && _partnerProfile)
            shared = *_partnerProfile;
        co_return shared;
    }
    _partnerAsked = true;
    Json profile = Json::object();
    if (_session && _session->workspace()) {
        try {
            auto asking = _seams.partnerProfile ? _seams.partnerProfile(*_session, _session->workspace()->id)
                                                : realPartnerProfile(*_session, _session->workspace()->id);
            profile = co_await std::move(asking);
        } catch (...) {
            qCInfo(flowLog) << "partner profile not read";
        }
    }
    if (!self)
        co_return profile;
    _partnerProfile = profile;
    emit partnerProfileReady();
    co_return profile;
}

QCoro::Task<QString> SetupFlowState::companyAddress(QString typed) {
    if (!typed.trimmed().isEmpty())
        co_return typed;
    auto asking = partnerProfile();
    const Json profile = co_await std::move(asking);
    const QString joined = addressOfProfile(profile);
    co_return joined;
}

QCoro::Task<QString> SetupFlowState::businessKind() {
    auto reading = fetchDetails(api());
    const BusinessProfile profile = co_await std::move(reading);
    co_return profile.kind;
}

} // namespace brenvik

#include "moc_setup_flow.cpp"
