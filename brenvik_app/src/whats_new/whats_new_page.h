#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class CloudSession;

// The "What’s new" page: the feed's releases in the service's order, read when the page is made and by
// "Try again". Once a read has been drawn (frameDrawn), the service is told those releases were seen; a
// failure of either shows its sentence in place of the list until a later read succeeds.
class WhatsNewPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(WhatsNewPageState)
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    // "business" or "food".
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    // A read has succeeded: `releases` holds its list.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // One map per release: "title", "date" and "notes" (each "• " and the note), as texts.
    Q_PROPERTY(QVariantList releases READ releaseCards NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    explicit WhatsNewPageState(QObject* parent = nullptr);
    ~WhatsNewPageState() override;

    void classBegin() override {}
    void componentComplete() override;

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setSession(CloudSession* session);
    const QString& app() const { return _app; }
    void setApp(const QString& app);
    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);

    bool loaded() const { return _releases.has_value(); }
    const std::optional<Json>& releases() const { return _releases; }
    QVariantList releaseCards() const;
    const std::optional<QString>& error() const { return _error; }
    QString errorText() const { return _error.value_or(QString()); }

    // A fixed text of the page by name ("title", "empty", "tryAgain").
    Q_INVOKABLE QString word(const QString& name) const;
    // "Try again": reads the feed again (nothing while a read runs).
    Q_INVOKABLE void load();
    // A frame of the page was drawn: the releases of a read just shown are reported as seen.
    Q_INVOKABLE void frameDrawn();
    // The page is closed: nothing that ends later changes it.
    Q_INVOKABLE void dispose();

    // The bodies of load() and frameDrawn(), for a caller that awaits the end.
    QCoro::Task<void> _load();
    QCoro::Task<void> _frameDrawn();

signals:
    void changed();

private:
    bool open() const { return !_disposed; }
    QCoro::Task<void> reportSeen(Json releases);

    QPointer<CloudSession> _session{};
    QString _app = QStringLiteral("business");
    QString _locale = QStringLiteral("en");
    bool _started = false;
    bool _disposed = false;
    bool _loading = false;
    // A read was shown and its seen report is still to be sent.
    bool _seenOwed = false;
    std::optional<Json> _releases{};
    std::optional<QString> _error{};
};

} // namespace brenvik
