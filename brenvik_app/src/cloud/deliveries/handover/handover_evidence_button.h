#pragma once

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brenvik {

class CloudSession;
class DeliveriesApiHandle;

// What the evidence view of one order is opened with.
struct EvidenceViewRequest {
    // The page host (HubPages-shaped: openHubPage) and the item the button sits in.
    QPointer<QObject> pages{};
    QPointer<QQuickItem> context{};
    QPointer<QObject> session{};
    QString tenant{};
    qint64 app = 0;
    QVariant order{};
    bool canManage = false;
    QString wording{};
};

// The card's "Hand-over evidence" button (HandoverEvidenceButton): on press it asks the engine for the
// order's evidence ("deliveries.evidence" for the order and app; a failure changes nothing) and then opens
// the evidence view. One press at a time.
class HandoverEvidenceButtonState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(qint64 app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QVariant order READ order WRITE setOrder NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage WRITE setCanManage NOTIFY changed)
    // The page's DeliveriesApiHandle.
    Q_PROPERTY(QObject* deliveries READ deliveries WRITE setDeliveries NOTIFY changed)
    Q_PROPERTY(QObject* pages READ pages WRITE setPages NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // Opens the evidence view; replaceable. The default pushes HandoverEvidenceView through the pages.
    using ViewOpener = std::function<void(EvidenceViewRequest)>;
    static ViewOpener openView;
    static void pushEvidenceView(EvidenceViewRequest request);

    explicit HandoverEvidenceButtonState(QObject* parent = nullptr);

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    qint64 app() const { return _app; }
    void setApp(qint64 app);
    const QVariant& order() const { return _order; }
    void setOrder(const QVariant& order);
    bool canManage() const { return _canManage; }
    void setCanManage(bool canManage);
    QObject* deliveries() const;
    void setDeliveries(QObject* deliveries);
    QObject* pages() const { return _pages.data(); }
    void setPages(QObject* pages);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool busy() const { return _busy; }
    QVariantMap words() const;

    Q_INVOKABLE void press(QQuickItem* context);

private:
    QCoro::Task<void> askThenOpen(QPointer<QQuickItem> context);

    QPointer<CloudSession> _session{};
    QString _tenant{};
    qint64 _app = 0;
    QVariant _order{};
    bool _canManage = false;
    QPointer<DeliveriesApiHandle> _deliveries{};
    QPointer<QObject> _pages{};
    QString _wording = QStringLiteral("en");
    bool _busy = false;
};

} // namespace brenvik
