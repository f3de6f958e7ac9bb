/*
 * Keeps the state behind the sales summary page and publishes it as one map. A new workspace
 * resets everything in sessionMoved() and starts _load(), which fetches the places, picks one,
 * starts _loadInsights() beside itself and then reads the e-mail switch. Choosing a place or
 * refreshing runs _loadInsights() again, and toggling the switch runs _emailMe(). The coroutines
 * note _run and a request counter before waiting and compare them afterwards, so late answers
 * can't overwrite newer state. State changes reach the view through rebuild().
 */
#include "brenvik_app/src/cloud/pages/sales/sales_summary_page.h"

#include "brenvik_app/src/cloud/pages/sales/sales_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/json/json_fields.h"

#include "platform/async/start_guarded.h"

#include <exception>

namespace brenvik {

namespace sales_words = sales_texts;

SalesSummaryPageState::SalesSummaryPageState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
}

// Empty without a session or a workspace, which sessionMoved() treats as a workspace with nothing
// to load.
QString SalesSummaryPageState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

void SalesSummaryPageState::sessionSet() {
    sessionMoved();
}

void SalesSummaryPageState::sessionMoved() {
    const QString now = tenant();
    if (now == _tenant)
        return;
    // Another workspace: its own places, summary and switch, from the start.
    _tenant = now;
    // Must be raised before _load() starts, since _load() copies _run: requests begun under the
    // old number then fail their comparison.
    ++_run;
    _places.reset();
    _error.reset();
    _place.reset();
    _summary.reset();
    _summaryError.reset();
    // Cleared here because an overtaken _loadInsights() returns without touching it, which would
    // leave refresh() blocked. _pageLoads and _emailInFlight are not reset: the coroutines still
    // on their way lower them on return.
    _loading = false;
    _emailEnabled = false;
    rebuild();
    if (!now.isEmpty())
        platform::startGuarded(this, _load());
}

QCoro::Task<void> SalesSummaryPageState::_load() {
    // The page may be destroyed during a wait, so members are touched after one only once this
    // pointer has been checked.
    const QPointer<SalesSummaryPageState> self(this);
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    const int run = _run;
    const QString tenantId = on->workspace()->id;
    ++_pageLoads;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::vector<SalesPlace>> asking = loadMarketingPlaces(on->api(), tenantId);
        std::vector<SalesPlace> places = co_await std::move(asking);
        if (self && run == _run && session()) {
            _places = std::move(places);
            _error.reset();
            // The first place is the default: with places "a" and "b", _place becomes "a". A place
            // already chosen is kept.
            if (!_place && !_places->empty())
                _place = _places->front().id;
            rebuild();
            // Not awaited, so the summary and the switch load side by side, and a failed summary
            // request lands in _summaryError instead of _error. _place has to be set by now, or
            // _loadInsights() returns at once.
            platform::startGuarded(this, _loadInsights());
            // A switch toggled while this loads is newer than what the load reads.
            const int emailAsk = _emailAsk;
            QCoro::Task<bool> switchAsked = loadInsightsEmail(session()->api(), tenantId);
            const bool enabled = co_await std::move(switchAsked);
            if (self && run == _run && emailAsk == _emailAsk) {
                _emailEnabled = enabled;
                rebuild();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Lowered before the outcome is looked at, so success, failure and a changed workspace all
    // count down.
    --_pageLoads;
    if (!failure || run != _run) {
        rebuild();
        co_return;
    }
    try {
        // Only an ApiException becomes page text; other exceptions leave the coroutine. A failed
        // switch read arrives here too, so _error can be set while _places is filled.
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        _error = error.message();
        rebuild();
    }
}

QCoro::Task<void> SalesSummaryPageState::_loadInsights(bool refresh) {
    CloudSession* on = session();
    if (!_place || !on || !on->workspace())
        co_return;
    const QPointer<SalesSummaryPageState> self(this);
    const int run = _run;
    // If "b" is chosen while the request for "a" runs, "a" holds 1 and "b" holds 2. The answer for
    // "a" is dropped, and _loading stays true until the one for "b" arrives.
    const int ask = ++_summaryAsk;
    _loading = true;
    _summaryError.reset();
    rebuild();
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> asking = loadSalesInsights(on->api(), on->workspace()->id, *_place, refresh);
        answer = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the latest request of the current workspace sets the summary and ends the busy mark.
    if (!self || run != _run || ask != _summaryAsk)
        co_return;
    _loading = false;
    // On failure the earlier summary stays, so the view can carry it together with _summaryError.
    if (answer)
        _summary = std::move(answer);
    rebuild();
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        _summaryError = error.message();
        rebuild();
    }
}

void SalesSummaryPageState::choosePlace(const QString& id) {
    // Choosing the current place again sends nothing, and an id that isn't in the loaded list is
    // ignored below.
    if (!_places || (_place && *_place == id))
        return;
    bool known = false;
    for (const SalesPlace& place : *_places)
        known = known || place.id == id;
    if (!known)
        return;
    // Set before the load, which reads the place id from _place. Unlike refresh(), this doesn't
    // wait for a running request but overtakes it.
    _place = id;
    rebuild();
    platform::startGuarded(this, _loadInsights());
}

void SalesSummaryPageState::refresh() {
    if (_loading || !_summary)
        return;
    platform::startGuarded(this, _loadInsights(true));
}

void SalesSummaryPageState::emailMe(bool value, QQuickItem* context) {
    platform::startGuarded(this, _emailMe(value, context));
}

// The item is held by QPointer because it may be destroyed before the answer comes; a failure then
// shows no message.
QCoro::Task<void> SalesSummaryPageState::_emailMe(bool value, QPointer<QQuickItem> context) {
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    const QPointer<SalesSummaryPageState> self(this);
    const int run = _run;
    const int ask = ++_emailAsk;
    // The switch shows the new value at once, before the service has answered. Raising _emailAsk
    // above also makes a switch read still running in _load() drop its result.
    _emailEnabled = value;
    ++_emailInFlight;
    rebuild();
    std::optional<bool> kept;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> saving = saveInsightsEmail(on->api(), on->workspace()->id, value);
        kept = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Counted down before the overtaken check, so a dropped answer doesn't leave the count too
    // high.
    --_emailInFlight;
    // A later toggle decides the switch; an earlier answer arriving after it is dropped.
    if (run != _run || ask != _emailAsk) {
        rebuild();
        co_return;
    }
    // The service's answer wins over the toggled value, so the switch can move back even without
    // an error.
    if (kept)
        _emailEnabled = *kept;
    rebuild();
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        _emailEnabled = !value;
        rebuild();
        if (context)
            harlune::ui::showSnack(context, error.message());
    }
}

void SalesSummaryPageState::rebuild() {
    QVariantMap next = buildView();
    // An unchanged map emits nothing, which lets callers rebuild freely after any step.
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap SalesSummaryPageState::buildView() const {
    const QString& w = wording();
    QVariantMap view{{QStringLiteral("error"), _error.value_or(QString())},
                     {QStringLiteral("skeleton"), !_places && !_error},
                     {QStringLiteral("noPlace"), _places && _places->empty()},
                     {QStringLiteral("noPlaceText"), sales_words::word(w, QStringLiteral("noPlace"))}};
    const qsizetype count = _places ? qsizetype(_places->size()) : 0;
    QVariantList items;
    if (_places) {
        for (const SalesPlace& place : *_places)
            items.append(
                QVariantMap{{QStringLiteral("value"), place.id}, {QStringLiteral("label"), place.name}});
    }
    // With no places noPlace is set, with one the panel shows without a chooser, and from two on
    // both show.
    view.insert(QStringLiteral("chooser"), count >= 2);
    view.insert(QStringLiteral("placeLabel"), sales_words::word(w, QStringLiteral("place")));
    view.insert(QStringLiteral("placeItems"), items);
    view.insert(QStringLiteral("place"), _place.value_or(QString()));
    view.insert(QStringLiteral("panel"), count >= 1);
    view.insert(QStringLiteral("heading"), sales_words::word(w, QStringLiteral("lastWeek")));
    view.insert(QStringLiteral("refreshLabel"),
                sales_words::word(w, _loading ? QStringLiteral("refreshing") : QStringLiteral("refresh")));
    view.insert(QStringLiteral("refreshEnabled"), !_loading && _summary.has_value());
    view.insert(QStringLiteral("summaryError"), _summaryError.value_or(QString()));
    // True only while there is neither a summary nor an error. During a refresh the old summary
    // stays, and the label "refreshing" marks the work instead.
    view.insert(QStringLiteral("looking"), !_summary && !_summaryError);
    view.insert(QStringLiteral("lookingText"), sales_words::word(w, QStringLiteral("looking")));
    view.insert(QStringLiteral("hasSummary"), _summary.has_value());
    if (_summary) {
        const Json& facts = platform::fields::member(*_summary, "facts");
        // Only an explicit false hides the figures; a missing "has_orders" still shows them.
        const bool figuresShown = platform::fields::member(facts, "has_orders") != Json(false);
        view.insert(QStringLiteral("figures"),
                    figuresShown ? sales_words::figures(w, facts) : QVariantList());
        view.insert(QStringLiteral("summaryText"),
                    platform::fields::textForm(platform::fields::member(*_summary, "summary")));
        QVariantList suggestions;
        const Json& written = platform::fields::member(*_summary, "suggestions");
        // Anything but an array gives an empty list, not an error.
        if (written.is_array()) {
            for (const Json& suggestion : written)
                suggestions.append(QStringLiteral("• ") + platform::fields::textForm(suggestion));
        }
        view.insert(QStringLiteral("suggestions"), suggestions);
    }
    view.insert(QStringLiteral("emailLabel"), sales_words::word(w, QStringLiteral("email")));
    view.insert(QStringLiteral("emailEnabled"), _emailEnabled);
    return view;
}

} // namespace brenvik

#include "moc_sales_summary_page.cpp"
