#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;

// What the cloud views' models share: the session they follow and their wording. Tells changed() whenever
// either moves, the session's own changes included.
class SessionView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY sessionChanged)
    // "en", "fa" or "faDigits"; empty: the localisation installed above the view.
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)

public:
    explicit SessionView(QObject* parent = nullptr);
    ~SessionView() override;

    QObject* sessionObject() const;
    // Out of line: the pointer's cast needs the whole session class.
    CloudSession* session() const;
    void setSessionObject(QObject* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

signals:
    void changed();
    void sessionChanged();

protected:
    // A new session was set (not null).
    virtual void sessionSet() {}
    // After changed(), whenever a session was set or the session told a change.
    virtual void sessionMoved() {}

private:
    QPointer<CloudSession> _session{};
    QString _wording{};
    QMetaObject::Connection _sessionChanges{};
};

} // namespace brenvik
