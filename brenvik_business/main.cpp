#include "brenvik_business/main_window.h"
#include "brenvik_business/quit_on_signal.h"
#include "harlune_core/data/db.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickStyle>
#include <QTextStream>

Q_LOGGING_CATEGORY(lcStartup, "brenvik.startup", QtWarningMsg)

// Prepares the engine database, reports it, and shows the main window until it is closed.
int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Brenvik Business"));
    harlune::ui::setAppName(QStringLiteral("Brenvik"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    std::unique_ptr<harlune::Db> db;
    try {
        db = harlune::Db::open();
        out << "Engine database: " << db->path() << "\n"
            << "Schema version: " << db->userVersion() << "\n";
        out.flush();
    } catch (const platform::UserError& error) {
        err << error.message() << "\n";
        return 1;
    }

    brenvik::MainWindow window;
    brenvik::QuitOnSignal quitOnSignal;
    QObject::connect(&quitOnSignal, &brenvik::QuitOnSignal::requested, &window, &QWindow::close);
    window.show();
    qCDebug(lcStartup) << "Main window shown after" << started.elapsed() << "ms";
    return QGuiApplication::exec();
}
