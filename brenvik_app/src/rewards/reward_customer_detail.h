#pragma once

#include "brenvik_app/src/rewards/reward_customers_page.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// One customer of the reward customers page: contact, points, stamp cards and orders, 50 orders a page. Each
// page of orders is one request; only the newest request's outcome is shown, and until it arrives the page
// keeps what it showed.
class RewardCustomerDetailState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    // Nothing arrived yet: the progress indicator.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY changed)
    // {"title", "text"} per stamp card.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The order tiles' texts (CustomerOrderTileTexts::toMap), in the answer's order.
    Q_PROPERTY(QVariantList orders READ orders NOTIFY changed)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit RewardCustomerDetailState(QObject* parent = nullptr);
    ~RewardCustomerDetailState() override;

    void setOps(RewardCustomersOps ops);
    QObject* sessionObject() const { return _session.data(); }
    void setSessionObject(QObject* session);
    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    const QString& customerId() const { return _customerId; }
    void setCustomerId(const QString& id);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

    int page() const { return _page; }
    bool loading() const { return !_data && !_error; }
    // The newest request has not answered yet.
    bool pending() const { return _answeredNo != _requestNo; }
    QString error() const { return _error.value_or(QString()); }
    bool shown() const { return _data.has_value() && !_error; }
    const std::optional<Json>& data() const { return _data; }
    QString heading() const;
    QString phone() const;
    QString email() const;
    QString pointsText() const;
    QVariantList cards() const;
    QVariantList orders() const;
    bool previousEnabled() const { return shown() && _page > 0; }
    bool nextEnabled() const;
    QVariantMap words() const;

    Q_INVOKABLE void open();
    Q_INVOKABLE void previousOrders();
    Q_INVOKABLE void nextOrders();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void close();

    QCoro::Task<void> _load();

private:
    void startLoad();
    RewardCustomersOps currentOps();
    QString detailText(const char* key) const;

    RewardCustomersOps _ops{};
    QPointer<QObject> _session{};
    QString _tenant{};
    QString _customerId{};
    QString _wording = QStringLiteral("en");
    int _page = 0;
    int _requestNo = 0;
    int _answeredNo = 0;
    bool _closed = false;
    std::optional<Json> _data{};
    std::optional<QString> _error{};
};

} // namespace brenvik
