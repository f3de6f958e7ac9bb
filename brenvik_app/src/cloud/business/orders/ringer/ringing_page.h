#pragma once

#include "brenvik_app/src/cloud/business/orders/ringer/ringing_requests.h"

#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace platform {
class Clock;
}

namespace brenvik {

class CloudSession;
class RingTone;

// What the ringing page asks of the views around it; tests put their own in.
struct RingingPageHooks {
    // The required reason for declining a booking: none when the person cancels.
    std::function<QCoro::Task<std::optional<QString>>(QQuickItem* context, QString text, QString title)>
        askReason;
    // Opens the full list of requests; done when it is closed.
    std::function<QCoro::Task<void>(QQuickItem* context, CloudSession* session)> openAll;
};

// The full-screen ringing page's state over the ringer's waiting requests and tone: its title, the Silence
// button, the answers to each request and the once-a-second countdown. It asks its view to close once
// nothing waits any more.
class RingingPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the order ringer")
    Q_PROPERTY(brenvik::RingingRequests* requests READ requests CONSTANT)
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool silenced READ silenced NOTIFY changed)
    Q_PROPERTY(QString silenceLabel READ silenceLabel NOTIFY changed)
    Q_PROPERTY(QString acceptLabel READ acceptLabel CONSTANT)
    Q_PROPERTY(QString declineLabel READ declineLabel CONSTANT)
    Q_PROPERTY(QString seeAllLabel READ seeAllLabel CONSTANT)
    Q_PROPERTY(QString tooLateText READ tooLateText CONSTANT)

public:
    RingingPageState(RingingRequests& waiting, RingTone& tone, QPointer<CloudSession> session,
                     platform::ClockTimers& timers, const platform::Clock& clock, QString wording,
                     RingingPageHooks hooks, QObject* parent = nullptr);
    ~RingingPageState() override;

    RingingRequests* requests() const { return _waiting; }
    const QString& wording() const { return _wording; }
    QString title() const;
    bool silenced() const { return _silenced; }
    QString silenceLabel() const;
    QString acceptLabel() const;
    QString declineLabel() const;
    QString seeAllLabel() const;
    QString tooLateText() const;

    // Stops the tone for as long as this page stays open.
    Q_INVOKABLE void silence();
    // Accepts or declines the request; a booking's decline asks its reason over `context` first. A request
    // past its deadline, or one whose answer is on its way, is left alone.
    Q_INVOKABLE void decide(const QString& requestId, bool accept, QQuickItem* context);
    // Stops the tone and opens the full list; once it is closed the page closes if nothing waits.
    Q_INVOKABLE void openAllRequests(QQuickItem* context);

signals:
    void changed();
    // Nothing waits any more: the view closes the page.
    void closeRequested();
    // A failed answer's text, for the page's snack bar.
    void message(const QString& text);
    // An answer finished, whether it was sent, refused or failed.
    void decided(const QString& requestId);

private:
    QCoro::Task<void> answer(QString requestId, bool accept, QPointer<QQuickItem> context);
    QCoro::Task<void> showAll(QPointer<QQuickItem> context);
    void waitingChanged();
    void armRedraw();

    QPointer<RingingRequests> _waiting;
    RingTone& _tone;
    QPointer<CloudSession> _session;
    platform::ClockTimers& _timers;
    const platform::Clock& _clock;
    QString _wording;
    RingingPageHooks _hooks;
    bool _silenced = false;
    std::optional<platform::ClockTimers::Id> _redraw{};
    QMetaObject::Connection _waitingChanges{};
};

} // namespace brenvik
