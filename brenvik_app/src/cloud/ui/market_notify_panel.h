#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

class CloudSession;

// The signed-in person's switch for market notifications (new orders and bookings, with Accept and Decline
// on the notification) in the current business. Its state belongs to one business at a time: another
// current workspace clears it and reads it again, and an answer for a business no longer shown is dropped.
class MarketNotifyPanelModel : public SessionView, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The current workspace lets the person see the market's orders; nothing shows otherwise.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The setting is known (read or set); `enabled` is false until then.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // The workspace whose setting is shown; empty before the first read.
    Q_PROPERTY(QString loadedFor READ loadedFor NOTIFY changed)
    // The failed read's message; empty without one.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The switch takes input only with a known setting and no change under way.
    Q_PROPERTY(bool switchEnabled READ switchEnabled NOTIFY changed)
    Q_PROPERTY(bool loadingShown READ loadingShown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)

public:
    explicit MarketNotifyPanelModel(QObject* parent = nullptr);
    ~MarketNotifyPanelModel() override;

    bool shown() const;
    bool loaded() const { return _enabled.has_value(); }
    bool enabled() const { return _enabled.value_or(false); }
    bool saving() const { return _saving; }
    QString loadedFor() const { return _loadedFor.value_or(QString()); }
    QString error() const { return _error.value_or(QString()); }
    bool switchEnabled() const { return _enabled.has_value() && !_saving; }
    bool loadingShown() const { return !_enabled && !_error; }
    QString title() const;
    QString text() const;
    QString loadingText() const;
    QString retryLabel() const;

    // The switch moved to `on`: shown at once, sent, and put back with a snack bar when the change fails.
    Q_INVOKABLE void toggle(bool on);
    // Reads the setting again after a failed read.
    Q_INVOKABLE void retry();

    void classBegin() override {}
    void componentComplete() override;

protected:
    void sessionMoved() override;

private:
    // Reads the setting after this frame when the one shown is not the current workspace's.
    void followWorkspace();
    void load();
    QCoro::Task<void> read(QString tenant);
    QCoro::Task<void> save(QString tenant, bool on, QPointer<QQuickItem> snacks);
    QString currentWording() const;

    std::optional<bool> _enabled{};
    bool _saving = false;
    std::optional<QString> _loadedFor{};
    std::optional<QString> _error{};
    bool _complete = false;
    bool _loadQueued = false;
};

} // namespace brenvik
