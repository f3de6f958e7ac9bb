#include "brenvik_app/src/cloud/business/hub/today_dashboard.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/hub/business_hub.h"
#include "brenvik_app/src/cloud/business/hub/hub_sections.h"
#include "brenvik_app/src/cloud/business/hub/today_phone_tile.h"
#include "brenvik_app/src/cloud/call_credit.h"
#include "brenvik_app/src/cloud/pages/home/home_today_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"

#include <QVariantMap>

#include <utility>

namespace brenvik {

TodayDashboardState::TodayDashboardState(QObject* parent)
    : QObject(parent) {
    // The figures read the tiles' answer rather than asking "business.today" a second time.
    _figures.useHost([this] { reload(); });
    connect(&_figures, &TodayFigures::openRequested, this, &TodayDashboardState::open);
    connect(&_figures, &TodayFigures::sourceRequested, this, &TodayDashboardState::historyRequested);
    // The phone tile follows the call credit of every workspace.
    connect(&callCredits(), &platform::Notifier::changed, this, &TodayDashboardState::changed);
    tellFigures();
}

QObject* TodayDashboardState::hubObject() const {
    return _hub.data();
}

void TodayDashboardState::setHubObject(QObject* hub) {
    auto* given = qobject_cast<BusinessHubState*>(hub);
    if (given == _hub)
        return;
    if (_hub)
        disconnect(_hub, nullptr, this, nullptr);
    _hub = given;
    if (_hub)
        connect(_hub, &BusinessHubState::changed, this, &TodayDashboardState::hubChanged);
    hubChanged();
}

void TodayDashboardState::hubChanged() {
    if (!_hub) {
        emit changed();
        return;
    }
    setScope(_hub->scope());
}

bool TodayDashboardState::opens(const QString& section) const {
    return !_hub || _hub->offered(section);
}

void TodayDashboardState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    tellFigures();
    emit changed();
}

bool TodayDashboardState::todayShown(const QString& section) const {
    if (!_hasScope)
        return false;
    const HubSection* found = hubSectionById(section);
    return found && found->onToday && sectionOffered(*found, _scope) && opens(section);
}

void TodayDashboardState::tellFigures() {
    _figures.setWording(_wording);
    _figures.setSalesAllowed(_hasScope && _scope.allows(QStringLiteral("tab.sales")));
    _figures.setOrdersShown(todayShown(QStringLiteral("hub-orders")));
    _figures.setBookingsShown(todayShown(QStringLiteral("hub-bookings")));
}

void TodayDashboardState::setScope(HubScope scope) {
    // The first scope, and a scope over another engine (the hub's link came after the view), load anew.
    const bool fresh = !_hasScope || scope.businessApi.model() != _scope.businessApi.model();
    _scope = std::move(scope);
    _hasScope = true;
    tellFigures();
    if (fresh)
        load();
    emit changed();
}

QVariantList TodayDashboardState::tiles() const {
    if (!_hasScope)
        return {};
    QVariantList maps =
        overviewTileMaps(overviewTiles(_scope, OverviewFacts::of(_scope), _today, _busy, _wording), _wording);
    for (QVariant& tile : maps) {
        QVariantMap map = tile.toMap();
        map.insert(QStringLiteral("opens"), opens(map.value(QStringLiteral("section")).toString()));
        tile = map;
    }
    return maps;
}

QVariantList TodayDashboardState::cards() const {
    QVariantList cards;
    if (!_hasScope)
        return cards;
    for (const HubSection& section : hubSections()) {
        // The hub's own filter too (sections this build cannot open).
        if (!todayShown(section.id))
            continue;
        // These have their figure cards and the phone tile.
        if (section.id == u"hub-orders" || section.id == u"hub-bookings" || section.id == u"hub-calls")
            continue;
        cards.append(QVariantMap{
            {QStringLiteral("id"), section.id},
            {QStringLiteral("title"), section.title ? section.title(_wording) : QString()},
            {QStringLiteral("subtitle"), section.subtitle ? section.subtitle(_wording, _scope) : QString()},
            {QStringLiteral("icon"), section.icon}});
    }
    return cards;
}

QString TodayDashboardState::refreshLabel() const {
    if (_wording == u"faDigits")
        return persianDigits(QStringLiteral("تازه‌سازی"));
    if (_wording == u"fa")
        return QStringLiteral("تازه‌سازی");
    return QStringLiteral("Refresh");
}

QString TodayDashboardState::historyTitle() const {
    if (_wording == u"fa" || _wording == u"faDigits")
        return QStringLiteral("سوابق سفارش‌ها");
    return QStringLiteral("Order history");
}

QVariantMap TodayDashboardState::phoneTile() const {
    if (!todayShown(QStringLiteral("hub-calls")))
        return {{QStringLiteral("shown"), false}};
    const TodayPhoneTile tile =
        todayPhoneTile(_scope, callCredits().of(_scope.tenant()),
                       _today ? std::optional<Today>(_today->today) : std::nullopt, _wording);
    return {
        {QStringLiteral("shown"), true},
        {QStringLiteral("title"), tile.title},
        {QStringLiteral("value"), tile.value},
        {QStringLiteral("busy"), tile.busy},
        {QStringLiteral("busyLabel"), today_texts::word(_wording, QStringLiteral("loading")) + tile.title}};
}

QString TodayDashboardState::phoneSetupTitle() const {
    static const WordTable words{
        {QStringLiteral("title"), {u"Call centre setup", u"راه‌اندازی مرکز تماس"}},
    };
    return twinText(words, QStringLiteral("title"), _wording);
}

bool TodayDashboardState::receiptsAllowed() const {
    return _hasScope && canUseReceipts(_scope.workspace());
}

void TodayDashboardState::openPhone() {
    if (!todayShown(QStringLiteral("hub-calls")))
        return;
    if (!_hub || !phoneTileLeadsToSetup(_scope)) {
        open(QStringLiteral("hub-calls"));
        return;
    }
    platform::startGuarded(this, _openPhone());
}

void TodayDashboardState::phoneSetupClosed() {
    emit phoneSetupDone();
}

QCoro::Task<void> TodayDashboardState::_openPhone() {
    const QPointer<TodayDashboardState> self(this);
    std::optional<bool> ready;
    try {
        QCoro::Task<bool> asking = _hub->phoneReadyNow();
        ready = co_await std::move(asking);
    } catch (...) {
        // The calls section tells what went wrong with the phone.
        ready.reset();
    }
    if (!self || !_hub)
        co_return;
    if (ready == false) {
        platform::Wakeup closed;
        const auto done =
            connect(this, &TodayDashboardState::phoneSetupDone, &closed, [&closed] { closed.wake(); });
        connect(this, &QObject::destroyed, &closed, [&closed] { closed.wake(); });
        emit phoneSetupRequested();
        co_await closed.wait();
        if (!self)
            co_return;
        disconnect(done);
    } else {
        QCoro::Task<void> opening = _hub->_open(QStringLiteral("hub-calls"));
        co_await std::move(opening);
        if (!self)
            co_return;
    }
    if (_hub)
        _hub->load();
    load();
}

void TodayDashboardState::open(const QString& section) {
    if (section.isEmpty() || !opens(section))
        return;
    if (!_hub) {
        emit openRequested(section);
        return;
    }
    platform::startGuarded(this, _open(section));
}

QCoro::Task<void> TodayDashboardState::_open(QString section) {
    const QPointer<TodayDashboardState> self(this);
    QCoro::Task<void> opening = _hub->_open(section);
    co_await std::move(opening);
    if (self)
        load();
}

void TodayDashboardState::openTile(const QString& tileId) {
    if (!_hasScope)
        return;
    for (const OverviewTile& tile :
         overviewTiles(_scope, OverviewFacts::of(_scope), _today, _busy, _wording)) {
        if (tile.id != tileId)
            continue;
        if (!opens(tile.section))
            return;
        if (tile.id == u"online-visibility" && _scope.overview && _scope.overview->app) {
            emit visibilityRequested(*_scope.overview->app, _scope.overview->address.value_or(QString()));
            return;
        }
        open(tile.section);
        return;
    }
}

void TodayDashboardState::refresh() {
    if (_hub)
        _hub->load();
    load();
}

void TodayDashboardState::reload() {
    if (_busy)
        return;
    load();
}

void TodayDashboardState::load() {
    const int started = ++_loadsStarted;
    _busy = true;
    emit changed();
    platform::startGuarded(this, _load(started));
}

QCoro::Task<void> TodayDashboardState::_load(int load) {
    const QPointer<TodayDashboardState> self(this);
    std::optional<OverviewToday> answer;
    try {
        auto asking = fetchOverviewToday(_scope.businessApi);
        answer = co_await std::move(asking);
    } catch (...) {
        // A background refresh: a failure changes nothing shown but the busy mark.
        answer.reset();
    }
    if (!self || load != _loadsStarted)
        co_return;
    _failed = !answer;
    _figures.take(answer ? std::optional<Today>(answer->today) : std::nullopt);
    if (answer)
        _today = std::move(answer);
    _busy = false;
    emit changed();
}

} // namespace brenvik

#include "moc_today_dashboard.cpp"
