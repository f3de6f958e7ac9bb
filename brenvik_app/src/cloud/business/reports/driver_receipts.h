#pragma once

#include "brenvik_app/src/cloud/business/settings/setting_section.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class CloudSession;
class ControlApi;

// The platforms a receipt order can come from, as the filter and the correction offer them.
const QStringList& receiptPlatformValues();
// "All platforms" and "Other" in the wording; every platform's own name stays as it is.
QString receiptPlatformWords(const QString& wording, const QString& platform);
// "£" and the pence with two decimals; in Persian with Persian digits between isolate marks.
QString receiptPenceText(const QString& wording, qint64 pence);
// "/api/t/" + the tenant (encoded) + "/driver-receipt-orders", and + "/" + the order's id (encoded).
QString driverReceiptOrdersPath(const QString& tenant);
QString driverReceiptOrderPath(const QString& tenant, const QString& orderId);

// The business settings' switch that keeps drivers' receipt scans as orders of the business. It shows the
// service's answer only: a flip waits for it, a failure leaves the switch as it was.
class DriverReceiptSetting : public SettingSection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // title, line, retry.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit DriverReceiptSetting(QObject* parent = nullptr);

    bool enabled() const { return _enabled; }
    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    QVariantMap words() const;

    // The switch was flipped to `value`.
    Q_INVOKABLE void flip(bool value);
    // "Try again": reads the setting (it does not repeat a change).
    Q_INVOKABLE void retry();
    QCoro::Task<void> _request(std::optional<bool> value);

protected:
    void opened() override;

private:
    bool _enabled = false;
    bool _busy = true;
    std::optional<QString> _error{};
};

// The card of orders kept from drivers' receipts: per-platform totals, the latest orders, a platform filter
// and, where allowed, the correction of an order's platform. Only the newest load changes what it shows.
class DriverReceiptOrdersPanel : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Owners and admins on the order history; never on the reports page.
    Q_PROPERTY(bool canCorrect READ canCorrect WRITE setCanCorrect NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The filter's value; "All platforms" when none.
    Q_PROPERTY(QString filter READ filterValue NOTIFY changed)
    // {"value", "label"} of "All platforms" and each platform.
    Q_PROPERTY(QVariantList filterItems READ filterItems NOTIFY changed)
    Q_PROPERTY(QVariantList correctionItems READ correctionItems NOTIFY changed)
    Q_PROPERTY(QStringList reportLines READ reportLines NOTIFY changed)
    // {"id", "key", "title", "subtitle"}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // "None from this app yet." when the answer lists no orders; empty otherwise.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // The note under exactly 100 orders; empty otherwise.
    Q_PROPERTY(QString latestNote READ latestNote NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr int kLatestOrders = 100;

    explicit DriverReceiptOrdersPanel(QObject* parent = nullptr);

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setSession(CloudSession* session);
    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool canCorrect() const { return _canCorrect; }
    void setCanCorrect(bool canCorrect);

    bool shown() const;
    bool loading() const { return _loading; }
    QString error() const { return _error.value_or(QString()); }
    const std::optional<QString>& platform() const { return _platform; }
    QString filterValue() const;
    const std::optional<Json>& data() const { return _data; }
    int requestCount() const { return _requestCount; }
    int loadsFinished() const { return _loadsFinished; }
    QVariantList filterItems() const;
    QVariantList correctionItems() const;
    QStringList reportLines() const;
    QVariantList rows() const;
    QString emptyText() const;
    QString latestNote() const;
    QVariantMap words() const;

    Q_INVOKABLE void load();
    // "All platforms" clears the filter; any other value sets it; either loads again.
    Q_INVOKABLE void choosePlatform(const QString& value);
    // The order `orderId` came from `platform` instead (owners and admins only).
    Q_INVOKABLE void correctPlatform(const QString& orderId, const QString& platform);

    QCoro::Task<void> _load();
    QCoro::Task<void> _correct(QString orderId, QString platform);

private:
    void rebuilt();
    QString pick(const QString& english, const QString& persian) const;
    bool persian() const;

    QPointer<CloudSession> _session{};
    QString _tenant{};
    QString _wording = QStringLiteral("en");
    bool _canCorrect = false;
    std::optional<QString> _platform{};
    std::optional<QString> _error{};
    std::optional<Json> _data{};
    bool _loading = false;
    int _requestCount = 0;
    int _loadsFinished = 0;
};

} // namespace brenvik
