#include "brenvik_business/main_window.h"
#include "brenvik_business/quit_on_signal.h"
#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/extras/desktop_extras.h"
#include "harlune_core/data/db.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/engine_pages.h"
#include "harlune_ui/ui/shell/page_registry.h"
#include "harlune_ui/ui/site_preview/web_view_support.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTextStream>

Q_LOGGING_CATEGORY(lcStartup, "brenvik.startup", QtWarningMsg)

// Makes the engine's state, reports its database, shows the main window over the engine's gate, and ends
// once the engine has shut down after the window closed or the program was asked to stop.
int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The web engine's set-up must come before the application object.
    harlune::ui::WebViewSupport::prepare();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Brenvik Business"));
    QGuiApplication::setApplicationVersion(QStringLiteral(BRENVIK_APP_VERSION));
    // Closing the window starts the exit; the program ends once the engine has stopped.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    harlune::ui::setAppName(QStringLiteral("Brenvik"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    harlune::desk::AppState state;
    try {
        // Checked before anything starts: a data folder the engine cannot use ends the program at once.
        const std::unique_ptr<harlune::Db> db = harlune::Db::open();
        out << "Engine database: " << db->path() << "\n"
            << "Schema version: " << db->userVersion() << "\n";
        out.flush();
    } catch (const platform::UserError& error) {
        err << error.message() << "\n";
        return 1;
    }

    harlune::ui::registerEnginePages();
    // Pages that are not built yet open a page head with their name, so every entry opens something.
    harlune::ui::registerStandInPages();
    // The desktop's pages and panels, made in the window's engine; they outlive the window.
    std::unique_ptr<harlune::ui::UiExtras> extras;
    brenvik::MainWindow window(
        {{QStringLiteral("appState"), QVariant::fromValue<QObject*>(&state)}}, [&extras](QQmlEngine& engine) {
            extras.reset(harlune::desk::desktopExtras(engine));
            extras->productName = QStringLiteral("Brenvik");
            return QVariantMap{{QStringLiteral("hostExtras"), QVariant::fromValue<QObject*>(extras.get())}};
        });
    state.setMessenger(qobject_cast<harlune::ui::SnackMessenger*>(window.rootObject()));
    state.launch();

    brenvik::QuitOnSignal quitOnSignal;
    QObject::connect(&quitOnSignal, &brenvik::QuitOnSignal::requested, &state,
                     &harlune::desk::AppState::requestExit);
    QObject::connect(&window, &brenvik::MainWindow::closeRequested, &state,
                     &harlune::desk::AppState::requestExit);
    window.show();
    qCDebug(lcStartup) << "Main window shown after" << started.elapsed() << "ms";
    const int code = QGuiApplication::exec();
    state.setMessenger(nullptr);
    return code;
}
