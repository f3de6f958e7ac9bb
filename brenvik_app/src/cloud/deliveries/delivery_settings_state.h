#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class DeliveriesPageHost;
struct DeliveryBoard;

// The delivery settings sheet of the deliveries page: how deliveries are given to drivers, how many one
// driver carries, the preparation time, whether drivers take deliveries themselves and whether customers
// see the driver's location. Everything shown is read from the page's current board each time, so after a
// change (run as a page action: busy, the failure in the page's snack bar, a refresh) the sheet shows what
// the engine holds, not what was chosen. The controls are disabled while the page is busy. Made by the page
// (the host outlives it or takes it along: a host that has gone is never touched again).
class DeliverySettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the deliveries page.")
    // The page has a board to show the settings of.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    // "manual", "suggest" or "auto".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    // [{value, label}] of the three modes.
    Q_PROPERTY(QVariantList modes READ modes NOTIFY changed)
    Q_PROPERTY(bool capacityShown READ capacityShown NOTIFY changed)
    // The board's capacity, or 4 when it has none.
    Q_PROPERTY(int capacity READ capacity NOTIFY changed)
    // [{value, label}] of 1 to 20.
    Q_PROPERTY(QVariantList capacities READ capacities NOTIFY changed)
    Q_PROPERTY(int prepMinutes READ prepMinutes NOTIFY changed)
    // [{value, label}]: the usual times and the current one, ascending.
    Q_PROPERTY(QVariantList prepChoices READ prepChoices NOTIFY changed)
    Q_PROPERTY(bool driversTakeShown READ driversTakeShown NOTIFY changed)
    Q_PROPERTY(bool driversTake READ driversTake NOTIFY changed)
    Q_PROPERTY(bool shareDriverLocation READ shareDriverLocation NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // The capacity shown for a board without one.
    static constexpr int kShownCapacity = 4;

    explicit DeliverySettingsState(DeliveriesPageHost& host, QObject* parent = nullptr);

    bool loaded() const;
    bool enabled() const;
    QString mode() const;
    QVariantList modes() const;
    bool capacityShown() const;
    int capacity() const;
    QVariantList capacities() const;
    int prepMinutes() const;
    QVariantList prepChoices() const;
    bool driversTakeShown() const;
    bool driversTake() const;
    bool shareDriverLocation() const;
    QVariantMap words() const;

    // Each sends one change as a page action; ignored without a board or while the page is busy.
    Q_INVOKABLE void chooseMode(const QString& mode);
    Q_INVOKABLE void chooseCapacity(int capacity);
    Q_INVOKABLE void choosePrepMinutes(int minutes);
    Q_INVOKABLE void setDriversTake(bool take);
    Q_INVOKABLE void setShareDriverLocation(bool on);

signals:
    void changed();

private:
    // The host while its page object lives; null afterwards.
    DeliveriesPageHost* host() const;
    const DeliveryBoard* board() const;
    QString wording() const;
    // Whether a change may be sent now.
    bool changeable() const;
    void send(std::function<QCoro::Task<void>()> change);

    DeliveriesPageHost* _host = nullptr;
    QPointer<QObject> _page;
};

} // namespace brenvik
