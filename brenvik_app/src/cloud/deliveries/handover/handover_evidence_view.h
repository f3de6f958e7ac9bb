#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;

// The hand-over evidence of one order (HandoverEvidenceView): the photo the cloud keeps for it, fetched as
// the hand-over check fetches it, or "No hand-over photo yet.", or the failure's text. Loads once every
// value is set, and again on load().
class HandoverEvidenceViewState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(qint64 app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QVariant order READ order WRITE setOrder NOTIFY changed)
    // The person may manage hand-over evidence (kept for the claims side's own view).
    Q_PROPERTY(bool canManage READ canManage WRITE setCanManage NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // A data address of the photo; empty when there is none.
    Q_PROPERTY(QString photo READ photo NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit HandoverEvidenceViewState(QObject* parent = nullptr);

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
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool busy() const { return _busy; }
    bool loaded() const { return _loaded; }
    const QString& error() const { return _error; }
    const QString& photo() const { return _photo; }
    QVariantMap words() const;

    Q_INVOKABLE void load();

private:
    QCoro::Task<void> fetch(int run);
    void loadWhenReady();

    QPointer<CloudSession> _session{};
    QString _tenant{};
    qint64 _app = 0;
    QVariant _order{};
    bool _canManage = false;
    QString _wording = QStringLiteral("en");
    bool _busy = false;
    bool _loaded = false;
    QString _error{};
    QString _photo{};
    int _run = 0;
};

// An order id given from QML as the engine keys it (a whole number stays whole).
Json orderOfVariant(const QVariant& order);
// A data address ("data:image/png;base64,...") of an image's bytes; empty when they are no readable image.
QString imageDataAddress(const QByteArray& bytes);

} // namespace brenvik
