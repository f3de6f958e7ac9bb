#pragma once

#include "platform/core/notifier.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;

// The list tile that opens the new-order alerts page: shown only where the person may see the market's
// orders in the current workspace, and followed as the session changes.
class OrderAlertsTileState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)

public:
    explicit OrderAlertsTileState(QObject* parent = nullptr);
    ~OrderAlertsTileState() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool shown() const;
    QString title() const;
    QString line() const;

private:
    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionWatch{};
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
