/*
 * Shows one day's driver pay and lets the rules behind it be edited. refreshNow() fetches the
 * figures into _data; the cards, the heading and the rule lines are all derived from that one
 * answer and the wording. Picking a day, or a new session or tenant once polling has started,
 * leads to another fetch, and a counter lets only the latest one write its result. Saving sends
 * the rules to the same path, reloads the figures and then announces success. Both coroutines
 * check after a wait that the page still exists and is not disposed.
 */
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_page_state.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_rules_form.h"
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_texts.h"
#include "brenvik_app/src/cloud/drivers/pay/pay_words.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(payPageLog, "brenvik.drivers.pay")

QVariantList payCardRows(const Json& data, const QString& wording) {
    QVariantList rows;
    const Json& drivers = platform::fields::member(data, "drivers");
    if (!drivers.is_array())
        return rows;
    int index = 0;
    for (const Json& driver : drivers) {
        const driver_pay::DriverPayCard card = driver_pay::cardOf(driver, wording);
        // The index keeps keys apart when two drivers share a name: two called Sam in a row get
        // "0:Sam" and "1:Sam". It also ties a key to the order of the answer.
        rows << QVariantMap{
            {QStringLiteral("key"), QString::number(index++) + QStringLiteral(":") + card.name},
            {QStringLiteral("name"), card.name},
            {QStringLiteral("total"), card.total},
            {QStringLiteral("totalKey"), QStringLiteral("pay-total-") + card.name},
            {QStringLiteral("summary"), card.summary},
            {QStringLiteral("split"), card.split},
            {QStringLiteral("review"), card.review},
            {QStringLiteral("shifts"), card.shifts},
            {QStringLiteral("drops"), card.drops}};
    }
    return rows;
}

} // namespace

DriverPayPageState::DriverPayPageState(QObject* parent)
    : Notifier(parent)
    , _cards(new BoardRows(this)) {
    _day = today();
}

DriverPayPageState::~DriverPayPageState() {
    dispose();
}

QObject* DriverPayPageState::sessionObject() const {
    return _session.data();
}

void DriverPayPageState::setSessionObject(QObject* session) {
    auto* given = qobject_cast<CloudSession*>(session);
    if (given == _session)
        return;
    _session = given;
    emit changed();
    // A page given its session after it started loads at once.
    if (_poll.started())
        refresh();
}

void DriverPayPageState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
    if (_poll.started())
        refresh();
}

void DriverPayPageState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The figures are not fetched again: the rows are made anew from the kept answer in the new
    // wording.
    rebuild();
}

void DriverPayPageState::setTopRoute(bool top) {
    if (_poll.setTopRoute(top))
        emit changed();
}

QString DriverPayPageState::dayText() const {
    const bool persian = persianWording(_wording);
    const std::shared_ptr<const AppLocalizations> l10n =
        lookupAppLocalizations(persian ? QStringLiteral("fa") : QStringLiteral("en"));
    // Only the date is shown. Noon is used because a daylight-saving change can skip midnight on
    // some days.
    const QString text = weekdayDate(QDateTime(_day, QTime(12, 0)), *l10n);
    return _wording == u"faDigits" ? persianDigits(text) : text;
}

QDate DriverPayPageState::firstDay() const {
    return QDate(2020, 1, 1);
}

QDate DriverPayPageState::lastDay() const {
    return today().addDays(1);
}

const Json& DriverPayPageState::rulesInForce() const {
    // The result is a reference, so the empty object has to outlive the call. It is returned when
    // no answer has come or when its "rules" is no object.
    static const Json none = Json::object();
    if (!_data)
        return none;
    const Json& rules = platform::fields::member(*_data, "rules");
    return rules.is_object() ? rules : none;
}

QString DriverPayPageState::heading() const {
    return driver_pay::headingText(rulesInForce(), _wording);
}

QString DriverPayPageState::summary() const {
    return driver_pay::rulesSummary(rulesInForce(), _wording);
}

QStringList DriverPayPageState::ruleLines() const {
    return driver_pay::ruleLines(rulesInForce(), _wording);
}

QVariantMap DriverPayPageState::words() const {
    return pay_words::words(_wording);
}

void DriverPayPageState::useTimers(platform::ClockTimers* timers, const platform::Clock* clock) {
    _poll.useTimers(timers);
    _clock = clock;
    // The constructor read the day from the system clock, so it is taken again from the given one.
    _day = today();
}

const platform::Clock& DriverPayPageState::clock() const {
    return _clock ? *_clock : platform::systemClock();
}

QDate DriverPayPageState::today() const {
    return QDateTime::fromMSecsSinceEpoch(clock().nowMs()).date();
}

QString DriverPayPageState::path() const {
    return tenantApiPath(_tenant) + QStringLiteral("/drivers/pay");
}

void DriverPayPageState::start() {
    _poll.start();
}

void DriverPayPageState::dispose() {
    _poll.stop();
}

void DriverPayPageState::refresh() {
    if (disposed())
        return;
    platform::startGuarded(this, refreshNow(), [](QString failure) {
        qCWarning(payPageLog) << "pay refresh failed:" << failure;
    });
}

QCoro::Task<void> DriverPayPageState::refreshNow() {
    const QPointer<DriverPayPageState> self(this);
    if (disposed() || !_session)
        co_return;
    // Each refresh takes the next number. If number 4 is still waiting when number 5 starts, the
    // answer to 4 finds _generation at 5 and is dropped.
    const qint64 mine = ++_generation;
    const auto stillMine = [self, mine] { return self && !self->disposed() && self->_generation == mine; };
    RequestOptions options;
    // Without a pick the day is left out of the query, and a valid "day" in the answer becomes the
    // shown one.
    if (_picked)
        options.query = QMap<QString, QString>{{QStringLiteral("day"), _day.toString(Qt::ISODate)}};
    std::exception_ptr failure;
    try {
        auto asking = _session->api().send(QByteArrayLiteral("GET"), path(), std::move(options));
        const Json answer = co_await std::move(asking);
        // This must come before any member is touched: the page may have been deleted during the
        // wait, and self is checked first.
        if (!stillMine())
            co_return;
        _data = asJsonMap(answer);
        if (!_picked) {
            const QDate day = QDate::fromString(
                platform::fields::textForm(platform::fields::member(*_data, "day")), Qt::ISODate);
            if (day.isValid())
                _day = day;
        }
        _error.reset();
        rebuild();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure of a refresh that a later one overtook is dropped with it.
    if (!stillMine())
        co_return;
    // _data is left alone, so the last figures stay on show beside the error.
    _error = errorText(failure);
    rebuild();
}

void DriverPayPageState::pick(const QDate& date) {
    if (!date.isValid() || disposed())
        return;
    // A day before the range moves to its first day, so 2019-05-01 becomes 2020-01-01; one past
    // tomorrow becomes tomorrow.
    _day = std::clamp(date, firstDay(), lastDay());
    _picked = true;
    emit changed();
    // The new fetch raises _generation, so an answer still under way for the previous day cannot
    // overwrite this one.
    refresh();
}

void DriverPayPageState::edit() {
    if (_saving || disposed())
        return;
    // The signal carries the rules as JSON text; with none loaded that text is "{}".
    emit editRequested(QString::fromStdString(rulesInForce().dump()));
}

void DriverPayPageState::saveRules(const QVariant& rules) {
    if (disposed())
        return;
    const QPointer<DriverPayPageState> self(this);
    // Failures of the request are handled inside saveRulesNow(). This handler takes what escapes
    // it, and lifts _saving so that edit() works again.
    platform::startGuarded(this, saveRulesNow(payRulesFromValue(rules)), [self](QString failure) {
        qCWarning(payPageLog) << "saving the pay rules failed:" << failure;
        if (self) {
            self->_error = failure;
            self->setSaving(false);
        }
    });
}

QCoro::Task<void> DriverPayPageState::saveRulesNow(Json rules) {
    const QPointer<DriverPayPageState> self(this);
    if (disposed() || !_session)
        co_return;
    setSaving(true);
    std::exception_ptr failure;
    try {
        RequestOptions options;
        options.body = std::move(rules);
        auto storing = _session->api().send(QByteArrayLiteral("PUT"), path(), std::move(options));
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->disposed())
        co_return;
    if (failure) {
        _error = errorText(failure);
        setSaving(false);
        rebuild();
        co_return;
    }
    // The figures are reloaded first, then the message says the rules are saved.
    auto reloading = refreshNow();
    // _saving is still true here, so edit() stays refused until the reload has ended.
    co_await std::move(reloading);
    if (!self || self->disposed())
        co_return;
    setSaving(false);
    emit message(pay_words::word(QStringLiteral("saved"), _wording));
}

void DriverPayPageState::setSaving(bool saving) {
    if (saving == _saving)
        return;
    _saving = saving;
    emit changed();
}

void DriverPayPageState::rebuild() {
    // Before the first answer there are no rows. They are replaced ahead of the signal, so its
    // listeners find the new ones.
    _cards->setRows(_data ? payCardRows(*_data, _wording) : QVariantList());
    emit changed();
}

} // namespace brenvik

#include "moc_driver_pay_page_state.cpp"
