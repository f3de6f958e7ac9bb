#include "brenvik_app/src/cloud/business/hub/google/google_maps_guide.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/hub/google/google_words.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/cloud/purchase/run_showing_error.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QUrl>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcGoogleGuide, "brenvik.hub")

struct GoogleCheck {
    const char* key;
    const char* label;
};

constexpr GoogleCheck kGoogleChecks[] = {{"missing_hours", "rowHours"},
                                         {"missing_photos", "rowPhotos"},
                                         {"missing_menu", "rowMenu"},
                                         {"missing_website", "rowWebsite"},
                                         {"missing_order_link", "rowOrderLink"}};

constexpr qsizetype kMaxGoogleReviewLink = 2048;

} // namespace

GoogleMapsGuide::GoogleMapsGuide(QObject* parent)
    : SessionView(parent) {
    setWording(QStringLiteral("en"));
}

GoogleMapsGuide::~GoogleMapsGuide() {
    stopPoll();
    QObject::disconnect(_life);
}

void GoogleMapsGuide::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
    if (_started)
        load();
}

void GoogleMapsGuide::setWebsiteAddress(const QString& address) {
    if (address == _websiteAddress)
        return;
    _websiteAddress = address;
    emit changed();
}

void GoogleMapsGuide::setContext(QQuickItem* context) {
    if (context == _context)
        return;
    _context = context;
    emit changed();
}

void GoogleMapsGuide::setHoursStatus(const QString& status) {
    if (status == _hoursStatus)
        return;
    _hoursStatus = status;
    emit changed();
}

void GoogleMapsGuide::sessionSet() {
    if (_started)
        load();
}

QString GoogleMapsGuide::say(const char* name) const {
    return google_words::word(wording(), QLatin1String(name));
}

bool GoogleMapsGuide::offered() const {
    return regionHas(RegionService::googleMaps);
}

bool GoogleMapsGuide::canLoad() const {
    return offered() && session() && !_tenant.isEmpty();
}

QString GoogleMapsGuide::mode() const {
    if (!_profile || !_profile->enabled)
        return QStringLiteral("manual");
    if (_profile->managerWaiting)
        return QStringLiteral("waiting");
    if (!_profile->connected || _profile->status == u"needs_reconnect")
        return QStringLiteral("connect");
    if (!_profile->hasListing())
        return QStringLiteral("choose");
    return QStringLiteral("chosen");
}

QVariantList GoogleMapsGuide::listings() const {
    QVariantList rows;
    if (!_listings)
        return rows;
    for (const GoogleListing& listing : *_listings)
        rows << QVariantMap{{QStringLiteral("name"), listing.name},
                            {QStringLiteral("title"), listing.title},
                            {QStringLiteral("address"), listing.address}};
    return rows;
}

QVariantList GoogleMapsGuide::analysisRows() const {
    QVariantList rows;
    if (!_analysis)
        return rows;
    for (const GoogleCheck& check : kGoogleChecks) {
        const Json& value = platform::fields::member(*_analysis, check.key);
        const bool missing = value.is_boolean() && value.get<bool>();
        rows << QVariantMap{{QStringLiteral("key"), QString::fromLatin1(check.key)},
                            {QStringLiteral("label"), say(check.label)},
                            {QStringLiteral("missing"), missing},
                            {QStringLiteral("state"), say(missing ? "missing" : "present")}};
    }
    return rows;
}

QString GoogleMapsGuide::ratingLine() const {
    return _analysis ? google_words::ratingLine(wording(), *_analysis) : QString();
}

QString GoogleMapsGuide::waitingText() const {
    return say(_profile && _profile->apiApproved ? "waitingInvitation" : "waitingAccess");
}

QString GoogleMapsGuide::connectText() const {
    return say(_profile && _profile->status == u"needs_reconnect" ? "reconnectText" : "connectText");
}

QString GoogleMapsGuide::connectLabel() const {
    return say(_profile && _profile->status == u"needs_reconnect" ? "connectAgain" : "connect");
}

bool GoogleMapsGuide::managerEnabled() const {
    return !_busy && _profile && !_profile->managerEmail.isEmpty();
}

QString GoogleMapsGuide::statusLine() const {
    return _profile ? google_words::statusLine(wording(), *_profile, _hoursStatus, nullptr) : QString();
}

QString GoogleMapsGuide::hoursWarning() const {
    QString warning;
    if (_profile)
        google_words::statusLine(wording(), *_profile, _hoursStatus, &warning);
    return warning;
}

// At least one kind of publication stays on: the website can always be switched on, and off only while
// the ordering links stay on; the same the other way round.
bool GoogleMapsGuide::websiteChangeable() const {
    return _profile && !_busy && (orderingOn() || !_profile->publishWebsite);
}

bool GoogleMapsGuide::orderingChangeable() const {
    return _profile && _profile->previewHas("FOOD_ORDERING") && !_busy &&
           (_profile->publishWebsite || !orderingOn());
}

QString GoogleMapsGuide::orderingText() const {
    if (!_profile)
        return {};
    return orderingOn() ? google_words::orderingOnText(wording(), *_profile) : say("orderingOff");
}

QVariantList GoogleMapsGuide::websiteOptions() const {
    QVariantList rows;
    if (!_profile)
        return rows;
    const std::optional<QString> selected = _profile->websiteKey();
    for (const GoogleWebsiteOption& option : _profile->websiteOptions)
        rows << QVariantMap{{QStringLiteral("key"), option.key},
                            {QStringLiteral("label"), option.label},
                            {QStringLiteral("link"), shortLink(option.url)},
                            {QStringLiteral("selected"), selected == option.key}};
    return rows;
}

QString GoogleMapsGuide::publishLabel() const {
    return say(_profile && _profile->status == u"up_to_date" ? "updateNow" : "publish");
}

bool GoogleMapsGuide::disconnectShown() const {
    return mode() == u"chosen";
}

QString GoogleMapsGuide::orderLink() const {
    if (_profile) {
        if (const std::optional<QString> link = _profile->previewLink("FOOD_ORDERING");
            link && !link->isEmpty())
            return *link;
    }
    const QString address = platform::fields::trimmed(_websiteAddress);
    if (address.isEmpty())
        return {};
    const QUrl site(address.contains(QStringLiteral("://")) ? address : QStringLiteral("https://") + address);
    const QString host = site.host().toLower();
    const QString domain = regionDomain(ServerRegion::ir).toLower();
    if (!site.isValid() || domain.isEmpty() || !host.endsWith(u'.' + domain))
        return {};
    const QString label = host.section(u'.', 0, 0);
    if (label.isEmpty())
        return {};
    return currentRegionUrl(QStringLiteral("food")) + QStringLiteral("/o/") + label +
           QStringLiteral("?ch=google");
}

QString GoogleMapsGuide::orderLinkShort() const {
    return shortLink(orderLink());
}

QVariantMap GoogleMapsGuide::words() const {
    return google_words::words(wording());
}

void GoogleMapsGuide::useTimers(platform::ClockTimers& timers) {
    stopPoll();
    _timers = &timers;
}

platform::ClockTimers& GoogleMapsGuide::timers() {
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock(), this);
        _timers = _ownTimers.get();
    }
    return *_timers;
}

void GoogleMapsGuide::stopPoll() {
    if (_pollTimer && _timers)
        _timers->cancel(*_pollTimer);
    _pollTimer.reset();
}

void GoogleMapsGuide::syncPoll() {
    if (!_profile || !_profile->managerWaiting)
        stopPoll();
    else if (!_pollTimer)
        armPoll();
}

// A repeating timer made of one-shot ones: each tick arms the next before it loads.
void GoogleMapsGuide::armPoll() {
    _pollTimer = timers().start(kPollInterval, [this] {
        _pollTimer.reset();
        armPoll();
        load();
    });
}

void GoogleMapsGuide::start() {
    if (_started)
        return;
    _started = true;
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        _foreground = gui->applicationState() == Qt::ApplicationActive;
        _life =
            connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                const bool was = _foreground;
                _foreground = state == Qt::ApplicationActive;
                if (_foreground && !was)
                    load();
            });
    }
    load();
}

void GoogleMapsGuide::load() {
    if (!canLoad())
        return;
    ++_loadsStarted;
    platform::startGuarded(this, _load());
}

QCoro::Task<void> GoogleMapsGuide::_load() {
    QPointer<GoogleMapsGuide> self(this);
    QPointer<CloudSession> session = this->session();
    const QString tenant = _tenant;
    try {
        auto request = loadGoogleProfile(session->api(), tenant);
        GoogleProfile profile = co_await request;
        if (!self || !session)
            co_return;
        _profile = std::move(profile);
        syncPoll();
        emit changed();
        if (_profile->enabled && _profile->apiApproved && _profile->hasListing()) {
            auto analysis = loadAnalysis(session->api(), tenant);
            Json answer = co_await analysis;
            if (!self)
                co_return;
            _analysis = std::move(answer);
            emit changed();
        }
        if (_profile && _profile->enabled && _profile->connected && _profile->status == u"choose_listing" &&
            !_listings)
            loadListingsShown();
    } catch (const platform::UserError& error) {
        // Background loads keep what is shown.
        qCInfo(lcGoogleGuide) << "Google profile load failed:" << error.message();
    }
}

void GoogleMapsGuide::loadListingsShown() {
    if (!canLoad())
        return;
    platform::startGuarded(this,
                           [](QPointer<GoogleMapsGuide> self, QPointer<CloudSession> session, QString tenant,
                              QString wording) -> QCoro::Task<void> {
                               auto request = loadListings(session->api(), tenant);
                               auto guarded = runShowingError(self ? self->context() : nullptr,
                                                              std::move(request), session, wording);
                               std::optional<std::vector<GoogleListing>> listings = co_await guarded;
                               if (!self || !listings)
                                   co_return;
                               self->_listings = std::move(*listings);
                               emit self->changed();
                           }(this, session(), _tenant, wording()));
}

void GoogleMapsGuide::run(Action action, std::function<void()> after) {
    if (_busy || !canLoad())
        return;
    _busy = true;
    emit changed();
    platform::startGuarded(this,
                           [](QPointer<GoogleMapsGuide> self, QPointer<CloudSession> session, QString tenant,
                              QString wording, Action act, std::function<void()> then) -> QCoro::Task<void> {
                               auto task = act(session->api(), tenant);
                               auto guarded =
                                   runShowingError(self->context(), std::move(task), session, wording);
                               std::optional<std::optional<GoogleProfile>> result = co_await guarded;
                               if (!self)
                                   co_return;
                               if (result && *result)
                                   self->_profile = std::move(**result);
                               self->_busy = false;
                               self->syncPoll();
                               emit self->changed();
                               if (result && then)
                                   then();
                           }(this, session(), _tenant, wording(), std::move(action), std::move(after)));
}

void GoogleMapsGuide::connectGoogle() {
    const QString refused = say("badConsentLink");
    run([refused](ControlApi& api, QString tenant) -> QCoro::Task<std::optional<GoogleProfile>> {
        auto request = startGoogleConnect(api, tenant);
        const QString url = co_await request;
        if (!isConsentLink(url))
            throw platform::UserError(refused);
        openExternalLink(url);
        co_return std::nullopt;
    });
}

void GoogleMapsGuide::inviteManager() {
    if (!managerEnabled())
        return;
    emit openManagerGuide();
}

void GoogleMapsGuide::managerInvited() {
    run([](ControlApi& api, QString tenant) -> QCoro::Task<std::optional<GoogleProfile>> {
        auto request = inviteGoogleManager(api, tenant);
        co_return co_await request;
    });
}

void GoogleMapsGuide::chooseListing(const QString& name) {
    if (!_profile || name.isEmpty())
        return;
    Json body =
        googleListingBody(name, _profile->publishWebsite, _profile->publishOrdering, _profile->websiteChoice);
    run(
        [body](ControlApi& api, QString tenant) -> QCoro::Task<std::optional<GoogleProfile>> {
            auto request = saveGoogleListing(api, tenant, body);
            co_return co_await request;
        },
        [this] {
            _listings.reset();
            emit changed();
        });
}

void GoogleMapsGuide::changeListing() {
    if (!_profile || _busy)
        return;
    _profile = _profile->choosingAgain();
    _listings.reset();
    _analysis.reset();
    syncPoll();
    emit changed();
    loadListingsShown();
}

void GoogleMapsGuide::setOptions(std::optional<bool> website, std::optional<bool> ordering,
                                 std::optional<QString> choice) {
    if (!_profile || _busy || !_profile->hasListing())
        return;
    const Json body = googleListingBody(_profile->listingName, website.value_or(_profile->publishWebsite),
                                        ordering.value_or(_profile->publishOrdering),
                                        choice ? choice : _profile->websiteChoice);
    run([body](ControlApi& api, QString tenant) -> QCoro::Task<std::optional<GoogleProfile>> {
        auto request = saveGoogleListing(api, tenant, body);
        co_return co_await request;
    });
}

void GoogleMapsGuide::setWebsite(bool on) {
    if (websiteChangeable() && on != websiteOn())
        setOptions(on, std::nullopt, std::nullopt);
    else
        emit changed();
}

void GoogleMapsGuide::setOrdering(bool on) {
    if (orderingChangeable() && on != orderingOn())
        setOptions(std::nullopt, on, std::nullopt);
    else
        emit changed();
}

void GoogleMapsGuide::chooseWebsiteOption(const QString& key) {
    if (_busy || key.isEmpty())
        return;
    setOptions(std::nullopt, std::nullopt, key);
}

void GoogleMapsGuide::publish() {
    if (!_profile || _busy || !_context)
        return;
    ConfirmOptions options;
    options.no = say("publishNo");
    options.yesKey = QStringLiteral("google-publish-yes");
    platform::startGuarded(
        this,
        [](QPointer<GoogleMapsGuide> self, QQuickItem* context, QString body, QString title, QString yes,
           ConfirmOptions asked) -> QCoro::Task<void> {
            auto question = askConfirm(context, body, title, yes, asked);
            const bool confirmed = co_await question;
            if (!confirmed || !self)
                co_return;
            self->run([](ControlApi& api, QString tenant) -> QCoro::Task<std::optional<GoogleProfile>> {
                auto request = publishToGoogle(api, tenant);
                co_return co_await request;
            });
        }(this, _context.data(), google_words::publishBody(wording(), *_profile), say("publishTitle"),
                                 say("publish"), options));
}

void GoogleMapsGuide::setReviewLink() {
    if (!_profile || _busy || !_context)
        return;
    platform::startGuarded(
        this,
        [](QPointer<GoogleMapsGuide> self, QQuickItem* context, QString hint, QString save,
           QString title) -> QCoro::Task<void> {
            auto question = askText(context, hint, int(kMaxGoogleReviewLink), save, title,
                                    QStringLiteral("google-review-link-field"),
                                    QStringLiteral("google-review-link-send"));
            const std::optional<QString> typed = co_await question;
            if (!typed || !self)
                co_return;
            const QString link = platform::fields::trimmed(*typed);
            if (link.isEmpty())
                co_return;
            self->run([link](ControlApi& api, QString tenant) -> QCoro::Task<std::optional<GoogleProfile>> {
                auto request = saveGoogleReviewLink(api, tenant, link);
                co_return co_await request;
            });
        }(this, _context.data(), say("reviewHint"), say("save"), say("reviewTitle")));
}

void GoogleMapsGuide::disconnectGoogle() {
    if (!_profile || _busy || !_context)
        return;
    ConfirmOptions options;
    options.no = say("disconnectNo");
    options.danger = true;
    options.yesKey = QStringLiteral("google-disconnect-yes");
    platform::startGuarded(
        this,
        [](QPointer<GoogleMapsGuide> self, QQuickItem* context, QString body, QString title, QString yes,
           ConfirmOptions asked) -> QCoro::Task<void> {
            auto question = askConfirm(context, body, title, yes, asked);
            const bool confirmed = co_await question;
            if (!confirmed || !self)
                co_return;
            self->run(
                [](ControlApi& api, QString tenant) -> QCoro::Task<std::optional<GoogleProfile>> {
                    auto request = brenvik::disconnectGoogle(api, tenant);
                    co_return co_await request;
                },
                [self] {
                    if (!self)
                        return;
                    self->_analysis.reset();
                    self->_listings.reset();
                    emit self->changed();
                });
        }(this, _context.data(), say("disconnectBody"), say("disconnectTitle"), say("disconnectYes"),
                                 options));
}

void GoogleMapsGuide::openProfileStart() {
    try {
        openExternalLink(QString::fromLatin1(kProfileStartPage));
    } catch (const platform::UserError& error) {
        qCInfo(lcGoogleGuide) << "Profile page not opened:" << error.message();
    }
}

void GoogleMapsGuide::copyOrderLink() {
    const QString link = orderLink();
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !link.isEmpty())
        clipboard->setText(link);
}

} // namespace brenvik

#include "moc_google_maps_guide.cpp"
