#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/modes/local_mode_host.h"
#include "brenvik_app/src/monitoring_host.h"
#include "brenvik_app/src/root/link_source.h"
#include "brenvik_app/src/secure_vault.h"
#include "brenvik_apple_auth/brenvik_apple_auth_plugin.h"
#include "brenvik_business/main_window.h"
#include "brenvik_business/quit_on_signal.h"
#include "brenvik_business/startup/app_root.h"
#include "brenvik_business/startup/app_startup.h"
#include "brenvik_crash_guard/crash_guard.h"
#include "brenvik_crash_guard/guarded_application.h"
#include "harlune_ui/ui/pages/engine_pages.h"
#include "harlune_ui/ui/shell/page_registry.h"
#include "harlune_ui/ui/site_preview/web_view_support.h"
#include "platform/async/start_guarded.h"
#include "platform/core/method_channel.h"
#include "platform/desktop/apple_id_authorizer.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QQuickStyle>

Q_LOGGING_CATEGORY(lcProgram, "brenvik.startup", QtWarningMsg)

namespace {

struct Program {
    QElapsedTimer started;
    std::optional<QString> startLink;
    brenvik::LinkSource& links;
    brenvik::AppStartup& startup;
    brenvik::MainWindow& window;
    std::shared_ptr<platform::SecureStore>& secrets;
};

// A second launch with a link hands it to the instance already running and ends; otherwise this instance
// takes the links, opens its secrets and starts.
QCoro::Task<void> run(Program program) {
    if (program.startLink) {
        const bool forwarded = co_await brenvik::forwardToRunningInstance(*program.startLink);
        if (forwarded) {
            QCoreApplication::exit(0);
            co_return;
        }
    }
    co_await program.links.listen();
    program.secrets = co_await brenvik::deviceSecretStore();
    const bool started = co_await program.startup.run();
    if (!started)
        co_return;
    QObject::connect(
        &program.window, &QQuickWindow::frameSwapped, &program.window,
        [since = program.started] { qCDebug(lcProgram) << "First frame after" << since.elapsed() << "ms"; },
        Qt::SingleShotConnection);
    program.window.show();
    qCDebug(lcProgram) << "Main window shown after" << program.started.elapsed() << "ms";
}

} // namespace

// Starts the application: the crash guard's application object, error monitoring over the preferences, the
// window, then the start-up that runs the root view in it. Closing the window or SIGTERM ends the program,
// in local mode once the engine has shut down.
int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The web engine's set-up must come before the application object.
    harlune::ui::WebViewSupport::prepare();
    brenvik::GuardedApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Brenvik Business"));
    QGuiApplication::setApplicationVersion(QStringLiteral(BRENVIK_APP_VERSION));
    // Closing the window starts the exit; the program ends once the engine has stopped.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    const std::optional<QString> startLink = brenvik::LinkSource::linkFromArguments(app.arguments());
    brenvik::LinkSource links({.startLink = startLink});
    brenvik::MonitoringHost monitoring(brenvik::Prefs(brenvik::KeyValueStore::shared()));
    brenvik::LocalModeHost::setProcessOptions(
        {.monitor = [&monitoring](const QString& level) { monitoring.app().monitoring().log(level); }});
    // This system has no Sign in with Apple of its own: the plug-in answers every request as failed.
    platform::UnavailableAppleIdAuthorizer appleId;
    const platform::GuiAppWindowProvider appWindows;
    brenvik::BrenvikAppleAuthPlugin::registerWith(platform::MethodChannels::instance(), appleId, appWindows);

    harlune::ui::registerEnginePages();
    // Pages that are not built yet open a page head with their name, so every entry opens something.
    harlune::ui::registerStandInPages();

    brenvik::MainWindow window;
    brenvik::CrashGuard::watch(*window.engine());
    std::shared_ptr<platform::SecureStore> secrets;
    brenvik::AppRoot root(window, [&secrets, &links] {
        brenvik::BrenvikAppState::Options options;
        options.secrets = secrets;
        options.links = &links;
        return options;
    });
    brenvik::StartupOptions startOptions;
    startOptions.monitoring = &monitoring.app();
    startOptions.runRoot = [&root](const brenvik::StartupContext& context) { root.run(context); };
    brenvik::AppStartup startup(std::move(startOptions));

    // In local mode the engine shuts down first; elsewhere nothing holds the exit up.
    const auto requestExit = [] {
        if (!brenvik::LocalModeHost::requestExitOfShown())
            QCoreApplication::exit(0);
    };
    brenvik::QuitOnSignal quitOnSignal;
    QObject::connect(&quitOnSignal, &brenvik::QuitOnSignal::requested, &app, requestExit);
    QObject::connect(&window, &brenvik::MainWindow::closeRequested, &app, requestExit);

    // Whatever fails before the root view runs leaves no window to show it in: it is reported and ends the
    // program with 1.
    platform::startGuarded(nullptr, run({started, startLink, links, startup, window, secrets}),
                           [](std::exception_ptr error) {
                               brenvik::reportQuietly(error);
                               QCoreApplication::exit(1);
                           });
    return QGuiApplication::exec();
}
