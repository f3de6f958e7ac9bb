#include "brenvik_app/src/cloud/business/hub/waiting_card.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/hub/order_history.h"
#include "brenvik_app/src/cloud/business/hub/order_history_words.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_wire/order_acceptance.h"
#include "platform/async/clock.h"

#include <QLoggingCategory>

#include <algorithm>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(waitingLog, "brenvik.hub.waiting")

QString keyOf(const WaitingItem& item) {
    return item.table + QLatin1Char('-') + QString::number(item.id);
}

} // namespace

Json answerOrderArguments(const QString& table, qint64 id, bool accepted,
                          const std::optional<QString>& reason) {
    Json named{{"table", platform::toStdString(table)}, {"id", id}, {"accepted", accepted}};
    if (reason && !reason->isEmpty())
        named["reason"] = platform::toStdString(*reason);
    return named;
}

QCoro::Task<void> answerOrder(RpcBusinessApi api, QString table, qint64 id, bool accepted,
                              std::optional<QString> reason) {
    auto calling =
        api.call(QStringLiteral("business.answerOrder"), answerOrderArguments(table, id, accepted, reason));
    co_await std::move(calling);
}

WaitingCard::WaitingCard(QObject* parent)
    : QObject(parent) {}

WaitingCard::~WaitingCard() {
    stopTimer();
}

void WaitingCard::setModelObject(QObject* model) {
    auto* appModel = qobject_cast<harlune::ui::AppModel*>(model);
    if (appModel == _model)
        return;
    _model = appModel;
    emit changed();
}

void WaitingCard::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void WaitingCard::setInterval(int ms) {
    const std::chrono::milliseconds interval{std::max(ms, 1000)};
    if (interval == _interval)
        return;
    _interval = interval;
    if (_started) {
        stopTimer();
        _timer = timers().start(_interval, [this] { tick(); });
    }
    emit changed();
}

QString WaitingCard::summaryWords(const QString& wording, const QString& summary) {
    return QString(summary).replace(QStringLiteral(" · "),
                                    QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' '));
}

QVariantList WaitingCard::items() const {
    QVariantList items;
    for (const WaitingItem& item : _items) {
        items << QVariantMap{
            {QStringLiteral("key"), keyOf(item)},
            {QStringLiteral("table"), item.table},
            {QStringLiteral("id"), QString::number(item.id)},
            {QStringLiteral("title"), orderTitleWords(_wording, item.title, item.isBooking)},
            {QStringLiteral("summary"), summaryWords(_wording, item.details)},
            {QStringLiteral("booking"), item.isBooking},
            {QStringLiteral("acceptance"), platform::toVariant(item.acceptance.toJson().value_or(Json()))},
            {QStringLiteral("icon"),
             item.isBooking ? QStringLiteral("seat") : QStringLiteral("receipt_long")}};
    }
    return items;
}

QString WaitingCard::heading() const {
    const QString count = QString::number(_items.size());
    if (_wording == u"faDigits")
        return persianDigits(QStringLiteral("در انتظار تأیید شما (%1)").arg(count));
    if (_wording.startsWith(u"fa"))
        return QStringLiteral("در انتظار تأیید شما (%1)").arg(count);
    return QStringLiteral("Waiting for you (%1)").arg(count);
}

QString WaitingCard::explanation() const {
    return _wording.startsWith(u"fa")
               ? QStringLiteral("سفارش\u200Cها و رزروهای جدید تا تأیید یا رد شما اینجا می\u200Cمانند.")
               : QStringLiteral("New orders and bookings stay here until you answer them.");
}

void WaitingCard::useTimers(platform::ClockTimers& timers) {
    stopTimer();
    _timers = &timers;
    if (_started)
        _timer = _timers->start(_interval, [this] { tick(); });
}

platform::ClockTimers& WaitingCard::timers() {
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock(), this);
        _timers = _ownTimers.get();
    }
    return *_timers;
}

void WaitingCard::stopTimer() {
    if (_timer && _timers)
        _timers->cancel(*_timer);
    _timer.reset();
}

void WaitingCard::start() {
    if (_started)
        return;
    _started = true;
    tick();
}

void WaitingCard::tick() {
    _timer = timers().start(_interval, [this] { tick(); });
    try {
        QCoro::connect(_load(), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(waitingLog) << "waiting orders not asked for:" << failure.what();
    }
}

QCoro::Task<void> WaitingCard::_load() {
    QPointer<WaitingCard> self = this;
    const quint64 load = ++_loads;
    std::optional<std::vector<WaitingItem>> read;
    try {
        Json answer;
        if (_orders) {
            auto asking = _orders();
            answer = co_await std::move(asking);
        } else {
            const RpcBusinessApi api(_model.data());
            auto asking = OrderAcceptance::ordersRpc(
                [api](const QString& method, const Json& params) { return api.callMap(method, params); });
            answer = co_await std::move(asking);
        }
        read = waitingItemsFrom(answer);
    } catch (const std::exception& failure) {
        // The card keeps what it shows and tries again at the next interval.
        qCInfo(waitingLog) << "waiting orders did not come:" << failure.what();
    }
    // Only the latest load sets the items: an older one (such as one started before an answer went
    // through, which may still list the answered item as waiting) is dropped.
    if (!self || load != _loads || !read)
        co_return;
    _items = std::move(*read);
    emit changed();
}

void WaitingCard::answer(const QString& key, bool accepted, const QString& reason) {
    if (_busyKey)
        return;
    const auto found = std::find_if(_items.begin(), _items.end(),
                                    [&](const WaitingItem& item) { return keyOf(item) == key; });
    if (found == _items.end())
        return;
    const WaitingItem item = *found;
    _busyKey = item.table + QLatin1Char('/') + QString::number(item.id);
    emit changed();
    try {
        QCoro::connect(_send(item, accepted, accepted ? std::nullopt : std::optional<QString>(reason)), this,
                       [] {});
    } catch (const std::exception& failure) {
        qCWarning(waitingLog) << "answer not sent:" << failure.what();
        _busyKey.reset();
        emit changed();
    }
}

QCoro::Task<void> WaitingCard::_send(WaitingItem item, bool accepted, std::optional<QString> reason) {
    QPointer<WaitingCard> self = this;
    std::optional<QString> failure;
    try {
        if (_answer) {
            auto sending = _answer(item.table, item.id, accepted, reason);
            co_await std::move(sending);
        } else {
            auto sending = answerOrder(RpcBusinessApi(_model.data()), item.table, item.id, accepted, reason);
            co_await std::move(sending);
        }
    } catch (...) {
        failure = failureSentence(std::current_exception());
    }
    if (!self)
        co_return;
    if (!failure) {
        auto loading = _load();
        co_await std::move(loading);
        if (!self)
            co_return;
    } else if (_model) {
        _model->toast(*failure);
    }
    _busyKey.reset();
    emit changed();
}

} // namespace brenvik

#include "moc_waiting_card.cpp"
