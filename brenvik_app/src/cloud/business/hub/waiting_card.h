#pragma once

#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "brenvik_wire/waiting_item.h"
#include "platform/async/clock_timers.h"
#include "platform/json/json.h"
// The generated meta-object code reads the model through this and needs the class.
#include "harlune_ui/state/app_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// The arguments of "business.answerOrder": "reason" only when there is one that is not empty.
Json answerOrderArguments(const QString& table, qint64 id, bool accepted,
                          const std::optional<QString>& reason);

// The business's answer to an order or booking that waits for it. Fails as the call fails.
[[nodiscard]] QCoro::Task<void> answerOrder(RpcBusinessApi api, QString table, qint64 id, bool accepted,
                                            std::optional<QString> reason);

// The card of new orders and bookings that wait for the business's answer: asked when shown and again at
// every interval, one answer at a time. Hidden while nothing waits.
class WaitingCard : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WaitingCardState)
    // The engine model (an AppModel) whose business is asked.
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The refresh interval in milliseconds (the hub gives 20 seconds).
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY changed)
    // Every waiting item: {key, table, id, title, summary, booking, icon}.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    // While an answer is being sent every bar is busy.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString busyKey READ busyKey NOTIFY changed)

public:
    using Orders = std::function<QCoro::Task<Json>()>;
    using Answer = std::function<QCoro::Task<void>(QString table, qint64 id, bool accepted,
                                                   std::optional<QString> reason)>;

    explicit WaitingCard(QObject* parent = nullptr);
    ~WaitingCard() override;

    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    int interval() const { return static_cast<int>(_interval.count()); }
    void setInterval(int ms);
    QVariantList items() const;
    const std::vector<WaitingItem>& waiting() const { return _items; }
    bool shown() const { return !_items.empty(); }
    QString heading() const;
    QString explanation() const;
    bool busy() const { return _busyKey.has_value(); }
    QString busyKey() const { return _busyKey.value_or(QString()); }
    // How many loads were started; only the answer of the latest is used.
    quint64 loads() const { return _loads; }

    // The summary line as the card writes it: " · " in the wording's list separator.
    static QString summaryWords(const QString& wording, const QString& summary);

    // Tests: the requests and the timers.
    void setOrders(Orders orders) { _orders = std::move(orders); }
    void setAnswer(Answer answer) { _answer = std::move(answer); }
    void useTimers(platform::ClockTimers& timers);

    // The card was shown: loads once and then at every interval.
    Q_INVOKABLE void start();
    // The bar's answer for the item of `key` ("{table}-{id}"); nothing while another answer is sent.
    Q_INVOKABLE void answer(const QString& key, bool accepted, const QString& reason);

signals:
    void changed();

private:
    void tick();
    QCoro::Task<void> _load();
    QCoro::Task<void> _send(WaitingItem item, bool accepted, std::optional<QString> reason);
    platform::ClockTimers& timers();
    void stopTimer();

    QPointer<harlune::ui::AppModel> _model;
    QString _wording = QStringLiteral("en");
    std::chrono::milliseconds _interval{20'000};
    std::vector<WaitingItem> _items;
    std::optional<QString> _busyKey{};
    bool _started = false;
    quint64 _loads = 0;
    Orders _orders{};
    Answer _answer{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    std::optional<platform::ClockTimers::Id> _timer{};
};

} // namespace brenvik
