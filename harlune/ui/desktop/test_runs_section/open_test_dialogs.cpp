/*
 * Opens the section's two QML dialogs through one shared helper, which finds the QML file in the
 * resources, passes the state in as a property and ties the dialog's deletion to its closing. The
 * free functions return a guarded pointer that turns null once the dialog is deleted; the
 * TestDialogs methods drop it, so a view gets no result.
 */
#include "harlune/ui/desktop/test_runs_section/open_test_dialogs.h"

#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QUrl>

#include <exception>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(dialogsLog, "harlune.desk.test_dialogs")

QPointer<QObject> openDialog(QQuickItem* from, QObject* appState, const char* file) {
    try {
        const QUrl source(QStringLiteral("qrc:/Harlune/Desk/TestRuns/") + QLatin1String(file));
        QVariantMap properties{{QStringLiteral("appState"), QVariant::fromValue(appState)}};
        QPointer<QObject> dialog = harlune::ui::makeOverlayDialog(from, source, std::move(properties));
        if (!dialog)
            return {};
        // Closing discards the dialog and everything it held.
        QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
        // Invoked by name because the dialog is known here just as a QObject; closed() is
        // connected first, so that even an immediate close deletes it.
        QMetaObject::invokeMethod(dialog, "open");
        return dialog;
    } catch (const std::exception& error) {
        qCWarning(dialogsLog) << "the dialog" << file << "did not open:" << error.what();
        return {};
    }
}

} // namespace

QPointer<QObject> openTestCallDialog(QQuickItem* from, QObject* appState) {
    return openDialog(from, appState, "TestCallDialog.qml");
}

QPointer<QObject> openRunScenariosDialog(QQuickItem* from, QObject* appState) {
    return openDialog(from, appState, "RunScenariosDialog.qml");
}

// A `from` that is not a QQuickItem becomes null in the cast.
void TestDialogs::openTestCall(QObject* from, QObject* appState) const {
    openTestCallDialog(qobject_cast<QQuickItem*>(from), appState);
}

void TestDialogs::openRunScenarios(QObject* from, QObject* appState) const {
    openRunScenariosDialog(qobject_cast<QQuickItem*>(from), appState);
}

} // namespace harlune::desk

#include "moc_open_test_dialogs.cpp"
