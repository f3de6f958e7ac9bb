#pragma once

#include "brenvik_app/src/modes/mode_controller.h"
#include "brenvik_app/src/modes/monitored_app_state.h"

#include "harlune/state/app_state.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

class QQmlEngine;

namespace brenvik {

// What the local host is made with: the start-up sets them once for the process, tests for their own.
struct LocalModeOptions {
    // Makes the engine state's options (data folder, engine options, ports) for each host; null: the
    // production defaults. Their quit is replaced by `quit`.
    std::function<harlune::desk::AppStateOptions()> state{};
    // Error monitoring's level log; null: no breadcrumbs.
    MonitoredAppState::LevelLog monitor{};
    // Ends the application with an exit code; null: QCoreApplication::exit.
    std::function<void(int code)> quit{};
    // Stops the engine before the application ends; null: AppEngine::shutdown.
    std::function<QCoro::Task<void>(MonitoredAppState& state)> shutdown{};
    // How long leaving waits for the shutdown before the application ends anyway.
    std::chrono::milliseconds shutdownBound{std::chrono::seconds(30)};
};

/**
 * @brief Runs the engine on this computer inside the application: makes the one engine state, starts the
 * engine without waiting, gives the engine UI the local mode's additions, and installs the mode switch's
 * leave action, which shuts the engine down and ends the application.
 */
class LocalModeHost : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(brenvik::MonitoredAppState* state READ state NOTIFY started)
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras NOTIFY started)

public:
    // The options every host of this process is made with.
    static void setProcessOptions(LocalModeOptions options);
    static const LocalModeOptions& processOptions();

    // Made in QML: starts once complete, with the controller placed above it.
    explicit LocalModeHost(QObject* parent = nullptr);
    ~LocalModeHost() override;

    // Makes the state and the extras (views made in `engine`), starts the engine and installs the leave
    // action on `modes` (none: no mode switch can reach this host).
    void start(QQmlEngine& engine, ModeController* modes, LocalModeOptions options);

    // The window closed or the program was asked to stop: the shown host's engine state runs its exit (the
    // engine shuts down, then the application ends). False when no host is shown: nothing holds the exit up.
    static bool requestExitOfShown();

    MonitoredAppState* state() const { return _state; }
    harlune::ui::UiExtras* extras() const { return _extras; }

    /** @brief The engine's snack bars and messages go to this host view (a SnackHost). */
    Q_INVOKABLE void showMessagesIn(QQuickItem* host);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void started();

private:
    QPointer<ModeController> _modes;
    LocalModeOptions _options{};
    bool _closing = false;
    ModeController::LeaveId _leaveId = 0;
    MonitoredAppState* _state = nullptr;
    harlune::ui::UiExtras* _extras = nullptr;
};

// The local mode's additions to the engine UI: the desktop's, with the settings page that holds the mode
// panel, the pairing screen whose Back clears the mode, the pair-mode flag, the brand and the product name.
harlune::ui::UiExtras* localModeExtras(QQmlEngine& engine, const ModeController* modes, QObject* parent);

} // namespace brenvik
