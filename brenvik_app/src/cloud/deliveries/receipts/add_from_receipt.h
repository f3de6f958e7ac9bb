#pragma once

#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;

// The staff section's way in to a receipt: shown to an owner or admin of the current workspace, or to one
// whose permissions include "receipts"; it makes the api the capture page works through.
class AddFromReceiptState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The CloudSession above the button.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    // The session's engine model, for the page's toast; null without one.
    Q_PROPERTY(QObject* engineModel READ engineModel NOTIFY changed)

public:
    explicit AddFromReceiptState(QObject* parent = nullptr);

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool shown() const;
    QString label() const;
    QString pageTitle() const;
    QObject* engineModel() const;

    // A new api over the session's engine model (DeliveriesApi::make) for one capture page; null when it
    // cannot be made (the failure is logged). The handle is owned by this state.
    Q_INVOKABLE brenvik::DeliveriesApiHandle* openApi();

signals:
    void changed();

private:
    QPointer<CloudSession> _session{};
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
