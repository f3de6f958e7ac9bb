/*
 * Loads the day's figures and turns them into the texts and maps that the QML view binds to.
 * Setting the engine, the 20-second timer, a tap or a closed section leads to reload(), which asks
 * either the host or the object's own TodayApi. The outcome comes back through take() or
 * _reload(), and both write the same _today and _failed. The getters keep nothing and work from
 * that state on each read, so any change to it must be followed by notifyListeners(). Everything
 * here expects to run on the object's own event loop, with useTimers() or useHost() called before
 * the engine is set.
 */
#include "brenvik_app/src/cloud/business/today/today_figures.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/today/today_words.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace brenvik {

Q_LOGGING_CATEGORY(lcTodayFigures, "brenvik.business.today")

namespace today_figures {

bool persian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// Any wording other than the two Persian ones gets English. With "faDigits" the digits inside the
// text change as well: "2 جدید" becomes "۲ جدید", while "fa" leaves the text as given.
QString pick(const QString& wording, const QString& english, const QString& farsi) {
    if (!persian(wording))
        return english;
    return wording == u"faDigits" ? persianDigits(farsi) : farsi;
}

// Tone and icon are read as Latin-1, so only the text may hold Persian.
QVariantMap badge(const QString& text, const char* tone, const char* icon) {
    return {{QStringLiteral("text"), text},
            {QStringLiteral("tone"), QString::fromLatin1(tone)},
            {QStringLiteral("icon"), QString::fromLatin1(icon)}};
}

} // namespace today_figures

// After this _timers and _clock are never null. No timer or load starts yet; that waits for
// setEngine() or useHost().
TodayFigures::TodayFigures(QObject* parent)
    : platform::Notifier(parent) {
    _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    _timers = _ownTimers.get();
    _clock = &platform::systemClock();
}

// The timer's callback holds a plain this, so a pending one must not outlive the object. Timers
// passed to useTimers() must still exist here.
TodayFigures::~TodayFigures() {
    if (_timer)
        _timers->cancel(*_timer);
}

void TodayFigures::useTimers(platform::ClockTimers& timers, const platform::Clock& clock) {
    // The id belongs to the timers that gave it, so it is cancelled there before the pointer moves
    // on.
    if (_timer)
        _timers->cancel(*_timer);
    // Without this, schedule() would cancel the old id on the new timers, where it could mean
    // nothing or another timer.
    _timer.reset();
    _timers = &timers;
    _clock = &clock;
    // Only a timer that had a reason to run is started again; before an engine or host is set
    // there is nothing to ask.
    if (_api || _hostReload)
        schedule();
}

// From here on setEngine() does nothing. No load starts at once: the host is first asked by the
// next tick or reload().
void TodayFigures::useHost(std::function<void()> reload) {
    _hostReload = std::move(reload);
    _api.reset();
    schedule();
}

// An empty outcome only marks the failure and leaves _today alone. _loading is not touched, as it
// belongs to the object's own loads.
void TodayFigures::take(std::optional<Today> today) {
    if (today) {
        _today = std::move(today);
        _failed = false;
    } else {
        _failed = true;
    }
    notifyListeners();
}

const platform::Clock& TodayFigures::clock() const {
    return *_clock;
}

QObject* TodayFigures::engineObject() const {
    return _engine.data();
}

void TodayFigures::setEngineObject(QObject* engine) {
    // An object of another type casts to null and is then treated like having no engine.
    setEngine(qobject_cast<harlune::ui::AppModel*>(engine));
}

void TodayFigures::setEngine(harlune::ui::AppModel* engine) {
    // A host's figures come from the host.
    if (_hostReload || (_api && engine == _engine))
        return;
    _engine = engine;
    // A front of its own over this engine; the figures of another business are not kept.
    _api = TodayApi::make(engine);
    _today.reset();
    // With neither figures nor a failure, busy() is true again until the new answer comes.
    _failed = false;
    notifyListeners();
    reload();
    // Also replaces a timer left from the previous engine, so the next tick comes a full interval
    // from now.
    schedule();
}

void TodayFigures::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // No load is needed: the getters put the texts together again in the new wording from the same
    // figures.
    notifyListeners();
}

// The right only steers what keyNumbers() and ordersCard() give out; today() holds the takings
// either way.
void TodayFigures::setSalesAllowed(bool allowed) {
    if (allowed == _salesAllowed)
        return;
    _salesAllowed = allowed;
    notifyListeners();
}

void TodayFigures::setOrdersShown(bool shown) {
    if (shown == _ordersShown)
        return;
    _ordersShown = shown;
    notifyListeners();
}

void TodayFigures::setBookingsShown(bool shown) {
    if (shown == _bookingsShown)
        return;
    _bookingsShown = shown;
    notifyListeners();
}

// Cancelling first keeps at most one timer pending, however often this is called. Each start
// covers one tick, and tick() has to ask for the next.
void TodayFigures::schedule() {
    if (_timer)
        _timers->cancel(*_timer);
    _timer = _timers->start(kInterval, [this] { tick(); });
}

void TodayFigures::tick() {
    // This id has just fired, so it is forgotten before schedule() would try to cancel it.
    _timer.reset();
    // A timer must never throw into the event loop: the next tick is set up first.
    schedule();
    try {
        // What can throw here is mainly the host's function; a failed answer to the object's own
        // load is caught in _reload().
        reload();
    } catch (const std::exception& error) {
        qCWarning(lcTodayFigures) << "today's figures were not reloaded:" << error.what();
    }
}

void TodayFigures::reload() {
    // A host looks after overlapping loads itself: _loading and _loadsStarted do not change on
    // this path.
    if (_hostReload) {
        _hostReload();
        return;
    }
    // If a load started at 0 s takes 25 s, the tick at 20 s is dropped and the next load starts at
    // 40 s.
    if (_loading || !_api)
        return;
    // Set before the call, because a QCoro task runs at once up to its first wait and may even
    // finish there. Set afterwards, the flag would stay true and block every later load.
    _loading = true;
    ++_loadsStarted;
    platform::startGuarded(this, _reload());
}

QCoro::Task<void> TodayFigures::_reload() {
    // The object may be destroyed while the answer is awaited; the pointer, kept in the coroutine,
    // tells that afterwards.
    const QPointer<TodayFigures> self(this);
    std::optional<Today> answer;
    try {
        // Inside the try, so that an error thrown by the call itself ends like one from the
        // awaited answer: answer stays empty.
        auto asking = _api->today();
        answer = co_await std::move(asking);
    } catch (const std::exception& error) {
        // The engine's sentence stays out of the view; the "Load again" button says enough.
        qCInfo(lcTodayFigures) << "today's figures did not load:" << error.what();
    }
    // No member may be touched between the wait and this check.
    if (!self)
        co_return;
    // Cleared on success and failure alike, or reload() would refuse to load again.
    _loading = false;
    if (answer) {
        _today = std::move(answer);
        _failed = false;
    } else {
        _failed = true;
    }
    notifyListeners();
}

void TodayFigures::open(const QString& section) {
    if (!section.isEmpty())
        emit openRequested(section);
}

void TodayFigures::openSource(const QString& source) {
    if (!source.isEmpty())
        emit sourceRequested(source);
}

// Asks at once, so that changes made on the section's page need not wait for the next tick.
void TodayFigures::sectionClosed() {
    reload();
}

// The view reads this again only on a change notice, so after midnight the date moves on with the
// next outcome of a load.
QString TodayFigures::dateText() const {
    return todayDateText(_wording, clock().nowMs());
}

QVariantMap TodayFigures::openState() const {
    // No answer, no status part and no open_now flag all end as an unknown state, not as closed.
    return todayOpenState(_wording, _today && _today->status ? _today->status->openNow : std::nullopt);
}

QVariantMap TodayFigures::keyNumbers() const {
    const Today::Orders* orders = _today && _today->orders ? &*_today->orders : nullptr;
    // When hidden, the map holds "shown" alone, so a reader must check that before the other keys.
    // Takings of 0 still show; only missing ones hide the numbers.
    if (!_salesAllowed || !_ordersShown || !orders || !orders->takings)
        return {{QStringLiteral("shown"), false}};
    const TodayKeyNumbers numbers =
        todayKeyNumbers(_wording, *orders->takings, orders->count, _today->currency);
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("sales"), numbers.sales},
            {QStringLiteral("orders"), numbers.orders},
            {QStringLiteral("average"), numbers.average}};
}

QVariantMap TodayFigures::ordersCard() const {
    // Each key gets its resting value first, so the view finds them all even before an answer. The
    // dash means "not known", unlike a count of 0.
    QVariantMap card{{QStringLiteral("shown"), _ordersShown},
                     {QStringLiteral("title"), today_figures::pick(_wording, QStringLiteral("Orders"),
                                                                   QStringLiteral("سفارش‌ها"))},
                     {QStringLiteral("value"), QStringLiteral("–")},
                     {QStringLiteral("takings"), QString()},
                     {QStringLiteral("hours"), QVariantList()},
                     {QStringLiteral("hour"), ukHourOf(clock().nowMs())},
                     {QStringLiteral("badges"), QVariantList()},
                     {QStringLiteral("top"), QString()}};
    if (!_today || !_today->orders)
        return card;
    const Today::Orders& orders = *_today->orders;
    card[QStringLiteral("value")] = todayLocalDigits(_wording, QString::number(orders.count));
    if (_salesAllowed && orders.takings)
        card[QStringLiteral("takings")] =
            todayLocalDigits(_wording, signedMoney(*orders.takings, _today->currency));
    // On a day without orders the list stays empty instead of carrying a row of zeros.
    if (orders.count > 0) {
        QVariantList hours;
        for (const qint64 count : orders.hours)
            hours.append(count);
        card[QStringLiteral("hours")] = hours;
    }
    // New orders come before those to check, and a count of 0 gives no badge.
    QVariantList badges;
    if (orders.waiting > 0)
        badges.append(today_figures::badge(
            today_figures::pick(_wording, QString::number(orders.waiting) + QStringLiteral(" new"),
                                QString::number(orders.waiting) + QStringLiteral(" جدید")),
            "amber", "notifications_active"));
    if (orders.needsLook > 0)
        badges.append(today_figures::badge(
            today_figures::pick(_wording, QString::number(orders.needsLook) + QStringLiteral(" to check"),
                                QString::number(orders.needsLook) + QStringLiteral(" نیاز به بررسی")),
            "red", "search"));
    card[QStringLiteral("badges")] = badges;
    QStringList top;
    // Two dishes become "Pie ×3 · Tart ×2". The names go in as they came, markup included, so the
    // view has to show this as plain text.
    for (const Today::Dish& dish : orders.top)
        top << dish.name + QStringLiteral(" ×") + todayLocalDigits(_wording, QString::number(dish.qty));
    const QString separator =
        today_figures::persian(_wording) ? QStringLiteral(" ، ") : QStringLiteral(" · ");
    card[QStringLiteral("top")] = top.join(separator);
    return card;
}

// Built like the orders card: resting values first, then whatever the answer holds.
QVariantMap TodayFigures::bookingsCard() const {
    QVariantMap card{{QStringLiteral("shown"), _bookingsShown},
                     {QStringLiteral("title"),
                      today_figures::pick(_wording, QStringLiteral("Bookings"), QStringLiteral("رزروها"))},
                     {QStringLiteral("value"), QStringLiteral("–")},
                     {QStringLiteral("guests"), QString()},
                     {QStringLiteral("next"), QString()}};
    if (!_today || !_today->bookings)
        return card;
    const Today::Bookings& bookings = *_today->bookings;
    card[QStringLiteral("value")] = todayLocalDigits(_wording, QString::number(bookings.count));
    if (bookings.guests != 0)
        card[QStringLiteral("guests")] = todayLocalDigits(_wording, QString::number(bookings.guests));
    if (bookings.next) {
        const QString separator =
            today_figures::persian(_wording) ? QStringLiteral(" ، ") : QStringLiteral(" · ");
        // The time's digits follow the wording but the name is left as it is. In English a booking
        // reads "19:30 · Ava · 4", and the last piece is left out when there is not at least one
        // guest.
        QString next = todayLocalDigits(_wording, bookings.next->time) + separator + bookings.next->name;
        if (bookings.next->guests >= 1)
            next += separator + todayLocalDigits(_wording, QString::number(bookings.next->guests));
        card[QStringLiteral("next")] = next;
    }
    return card;
}

QVariantList TodayFigures::chips() const {
    if (!_today || !_today->orders)
        return {};
    return todaySourceChips(_wording, _today->orders->sources);
}

QString TodayFigures::reloadLabel() const {
    return today_figures::pick(_wording, QStringLiteral("Load again"), QStringLiteral("بارگذاری دوباره"));
}

} // namespace brenvik

#include "moc_today_figures.cpp"
