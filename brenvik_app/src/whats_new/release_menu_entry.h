#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;

// The "What’s new" row of the side menu: shown while someone is signed in, with a dot while the service
// says they have releases they have not seen. The feed is read when the row is made, after each visit to
// the page (pageClosed) and for each new person signed in; a failed read changes nothing.
class ReleaseMenuEntryState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(ReleaseMenuEntryState)
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // "business" or "food".
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    // Someone is signed in: the row shows.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The signed-in person's id, a colon and the app: a new person's row starts afresh.
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(bool unread READ unread NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    // The dot's tooltip.
    Q_PROPERTY(QString dotTip READ dotTip NOTIFY changed)

public:
    explicit ReleaseMenuEntryState(QObject* parent = nullptr);
    ~ReleaseMenuEntryState() override;

    void classBegin() override {}
    void componentComplete() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setSession(CloudSession* session);
    const QString& app() const { return _app; }
    void setApp(const QString& app);
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);

    bool shown() const { return !personId().isEmpty(); }
    QString key() const;
    bool unread() const { return _unread; }
    QString label() const;
    QString dotTip() const;

    // The page opened from the row was closed: the feed is read again for the dot.
    Q_INVOKABLE void pageClosed();

    QCoro::Task<void> _load();

signals:
    void changed();

private:
    QString personId() const;
    // A new person or app: the dot starts off and the feed is read for them.
    void follow();

    QPointer<CloudSession> _session{};
    QMetaObject::Connection _sessionConnection{};
    QString _app = QStringLiteral("business");
    QString _locale = QStringLiteral("en");
    bool _complete = false;
    QString _followedKey{};
    bool _unread = false;
};

} // namespace brenvik
