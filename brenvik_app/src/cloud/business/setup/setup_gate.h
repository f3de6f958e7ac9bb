#pragma once

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_app/src/workspace.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {
class AppModel;
} // namespace harlune::ui

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

class CloudSession;

// Whether the person may set the business up: its owner or an administrator, or anyone the workspace
// permits "website_manage"; nobody without a workspace.
bool canSetUp(const std::optional<Workspace>& workspace);

// The business home's set-up gate: while the business has no engine app, or when the set-up is asked for,
// it shows the set-up flow instead of its child; once the business is set up and the workspace's tour is
// not done it starts the business tour, at most once per gate.
class SetupGateState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSession NOTIFY changed)
    // The engine model (an AppModel); the session's when null.
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngine NOTIFY changed)
    // The model the gate and the flow use: the given one, else the session's.
    Q_PROPERTY(QObject* engineModel READ engineModelObject NOTIFY changed)
    // An item of the app's page stack: the tour is shown over its page.
    Q_PROPERTY(QQuickItem* tourHost READ tourHost WRITE setTourHost NOTIFY changed)
    // Off: the view does not open the gate when it is made; open() does (a test that sets its seams first).
    Q_PROPERTY(bool autoOpen READ autoOpen WRITE setAutoOpen NOTIFY changed)
    Q_PROPERTY(bool showFlow READ showFlow NOTIFY changed)
    Q_PROPERTY(bool tourStarted READ tourStarted NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds overviewLimit{15'000};
    static constexpr std::chrono::milliseconds tourDelay{400};

    // The gate's outside calls; unset ones take the real ones.
    struct Seams {
        // "business.overview" over the model.
        std::function<QCoro::Task<BusinessOverview>(RpcBusinessApi api)> overview{};
        // Runs the function after the next frame of the host's window.
        std::function<void(std::function<void()>)> afterFrame{};
        // The business tour over the host's page; whether it was finished.
        std::function<QCoro::Task<bool>(QPointer<QQuickItem> host)> tour{};
        // Records the workspace's tour as done.
        std::function<QCoro::Task<void>(CloudSession& session)> markTourDone{};
    };

    explicit SetupGateState(QObject* parent = nullptr);
    ~SetupGateState() override;

    void classBegin() override {}
    void componentComplete() override;

    QObject* sessionObject() const;
    CloudSession* session() const;
    void setSession(QObject* session);
    QObject* engineObject() const { return _engine; }
    void setEngine(QObject* engine);
    QObject* engineModelObject() const;
    harlune::ui::AppModel* model() const;
    QQuickItem* tourHost() const { return _tourHost; }
    void setTourHost(QQuickItem* host);
    bool autoOpen() const { return _autoOpen; }
    void setAutoOpen(bool on);

    // Seams for tests; set before open(). The clock and timers measure the overview's limit and the pause
    // before the tour; null: the system clock with timers of the gate's own.
    void setClock(const platform::Clock& clock, platform::ClockTimers* timers = nullptr);
    void setSeams(Seams seams);

    // The gate is first shown: the overview is asked for when the person may set up. Once.
    Q_INVOKABLE void open();
    // The gate is no longer shown: later answers and timers change nothing.
    Q_INVOKABLE void stop();
    // The flow ended; `done`: through its finish action.
    Q_INVOKABLE void closed(bool done);

    bool canSetUp() const;
    // Unset while the overview has not answered.
    const std::optional<bool>& hasApp() const { return _hasApp; }
    bool showFlow() const;
    bool tourStarted() const { return _tourStarted; }
    bool shown() const { return _shown; }

signals:
    void changed();

private:
    QCoro::Task<void> loadOverview();
    void leaveIdleHome();
    void maybeStartTour();
    void startTour();
    void tourDue();
    QCoro::Task<void> runTour(QPointer<QQuickItem> host);
    platform::ClockTimers& timers();
    void setHasApp(bool value);

    QPointer<CloudSession> _session{};
    QPointer<QObject> _engine{};
    QPointer<QQuickItem> _tourHost{};
    bool _autoOpen = true;
    const platform::Clock* _clock = nullptr;
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    Seams _seams{};
    QMetaObject::Connection _sessionWatch{};
    quint64 _overviewTimer = 0;
    quint64 _tourTimer = 0;

    bool _opened = false;
    bool _shown = true;
    std::optional<bool> _hasApp{};
    bool _tourStarted = false;
    bool _tourShown = false;
};

} // namespace brenvik
