#pragma once

#include "platform/core/notifier.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;

// What the business settings sections share: the session and tenant the settings page hands them, the
// view wording and the item dialogs open over. A section reads its record once it has both a session and a
// tenant.
class SettingSection : public platform::Notifier {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)

public:
    explicit SettingSection(QObject* parent = nullptr);

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    CloudSession* session() const;
    void setSession(CloudSession* session);
    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);

protected:
    // Called once, when both session and tenant are first known.
    virtual void opened() = 0;
    // After the wording changed: texts made from it are made again.
    virtual void reworded() {}

private:
    void maybeOpen();

    QPointer<CloudSession> _session{};
    QString _tenant{};
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    bool _opened = false;
};

} // namespace brenvik
