#pragma once

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// What the hub's opener of the website visibility page reads from the hub's scope (the session, tenant,
// engine model and the overview's address), the page's title, and where each of the page's fixes is made.
class HubVisibilityState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The hub's HubScope, as a value.
    Q_PROPERTY(QVariant scope READ scopeValue WRITE setScopeValue NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QObject* session READ sessionObject NOTIFY changed)
    Q_PROPERTY(QObject* model READ modelObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)

public:
    explicit HubVisibilityState(QObject* parent = nullptr);

    QVariant scopeValue() const { return QVariant::fromValue(_scope); }
    void setScopeValue(const QVariant& scope);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QObject* sessionObject() const;
    QObject* modelObject() const;
    QString tenant() const;
    QString address() const;
    QString title() const;

    // Where the fix `fix` is made: {"section": a hub section} for "menu", "reviews" and anything unknown (the
    // websites screen), {"page": "details"}, or {"page": "google", "title"}.
    Q_INVOKABLE QVariantMap fixTarget(const QString& fix) const;

signals:
    void changed();

private:
    HubScope _scope{};
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
