#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

struct Workspace;

// The order actions under an order of the order history: "Order messages", the thread with the customer,
// and "Manage order", the order's place in the website's management screen.
class ManageOrderButtonState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(ManageOrderButtonState)
    // The order: a JSON object with at least "id", "app_id" and "table".
    Q_PROPERTY(QVariantMap order READ order WRITE setOrder NOTIFY changed)
    // Anything of the row shows.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool manageShown READ manageShown NOTIFY changed)
    Q_PROPERTY(QString manageKey READ manageKey NOTIFY changed)
    Q_PROPERTY(QString manageLabel READ manageLabel NOTIFY changed)
    Q_PROPERTY(bool messagesShown READ messagesShown NOTIFY changed)
    // The problem call may show (the call button itself shows only for an order the engine can call about).
    Q_PROPERTY(bool problemCallShown READ problemCallShown NOTIFY changed)
    Q_PROPERTY(QString messagesKey READ messagesKey NOTIFY changed)
    Q_PROPERTY(QString messagesLabel READ messagesLabel NOTIFY changed)
    // What the messages page is opened for: the workspace's id, the order's app and its id (0 when they do
    // not read).
    Q_PROPERTY(QString tenant READ tenant NOTIFY changed)
    Q_PROPERTY(qint64 appId READ appId NOTIFY changed)
    Q_PROPERTY(qint64 orderId READ orderId NOTIFY changed)

public:
    explicit ManageOrderButtonState(QObject* parent = nullptr);

    QVariantMap order() const { return _order; }
    void setOrder(const QVariantMap& order);
    bool shown() const;
    bool manageShown() const;
    QString manageKey() const;
    QString manageLabel() const;
    bool messagesShown() const;
    QString messagesKey() const;
    QString messagesLabel() const;
    bool problemCallShown() const;
    QString tenant() const;
    qint64 appId() const { return appIdOf(_order).value_or(0); }
    qint64 orderId() const { return orderIdOf(_order).value_or(0); }

    // The order's "id" when its text is a whole number; none otherwise ("A12").
    static std::optional<qint64> orderIdOf(const QVariantMap& order);
    // The order's "app_id" when it is a whole number.
    static std::optional<qint64> appIdOf(const QVariantMap& order);
    // "order:" + the table percent-encoded + ":" + the id; none when the id is no whole number, so that
    // nothing of the order's text can reach the management address unchecked.
    static std::optional<QString> managementPart(const QVariantMap& order);
    // "Order 17" in the wording.
    static QString managementTitle(const QString& wording, qint64 id);
    // The row shows at all: a workspace allowing "website_manage" or "website_orders" and an app id.
    static bool rowShown(const Workspace* workspace, const QVariantMap& order);
    // "Manage order" shows: the row shows, the workspace allows "website_manage" and the id reads.
    static bool manageShownFor(const Workspace* workspace, const QVariantMap& order);
    // "Order messages" shows: the row shows and the id reads.
    static bool messagesShownFor(const Workspace* workspace, const QVariantMap& order);
    // The problem call may show: the row shows and the workspace allows "website_manage".
    static bool problemCallShownFor(const Workspace* workspace, const QVariantMap& order);

    // "Manage order": the website's management screen at the order.
    Q_INVOKABLE void manage(QQuickItem* context);

private:
    const Workspace* workspace() const;

    QVariantMap _order{};
};

} // namespace brenvik
