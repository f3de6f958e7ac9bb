/*
 * Lays out a scenario result and opens it in a dialog, and lays out single conversation turns for
 * QML. The result is converted before the dialog is made, so the QML gets finished variants and no
 * JSON. Both entry points log a standard exception and return an empty value.
 */
#include "harlune/ui/desktop/test_runs_section/show_test_result.h"

#include "harlune/ui/desktop/test_runs_section/test_result.h"
#include "harlune/ui/desktop/test_runs_section/turn_bubble.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QJSValue>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QUrl>

#include <exception>
#include <optional>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(resultLog, "harlune.desk.test_runs")

} // namespace

QPointer<QObject> showTestResult(QQuickItem* context, const Json& result) {
    try {
        const QUrl source(QStringLiteral("qrc:/Harlune/Desk/TestRuns/TestResultDialog.qml"));
        QVariantMap properties{{QStringLiteral("details"), resultDetails(result).toVariant()}};
        QPointer<QObject> dialog = harlune::ui::makeOverlayDialog(context, source, std::move(properties));
        if (!dialog)
            return {};
        // deleteLater waits for the event loop, so the dialog is not destroyed while it is still
        // emitting closed().
        QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
        QMetaObject::invokeMethod(dialog, "open");
        return dialog;
    } catch (const std::exception& error) {
        qCWarning(resultLog) << "the result details did not open:" << error.what();
        return {};
    }
}

QVariantList TurnBubbles::parts(const QString& turn, const QVariant& timing) const {
    try {
        // A JS object arrives wrapped as a QJSValue; null and undefined mean no timing record.
        const QVariant plain = timing.metaType() == QMetaType::fromType<QJSValue>()
                                   ? timing.value<QJSValue>().toVariant()
                                   : timing;
        // Stays empty for an invalid or null variant, so the layout is told that there is no
        // timing and does not get a JSON null.
        std::optional<Json> record;
        if (plain.isValid() && !plain.isNull())
            record = platform::fromVariant(plain);
        return turnBubbleParts(turn, record);
    } catch (const std::exception& error) {
        // A turn that fails here costs its own bubbles and does not throw into QML.
        qCWarning(resultLog) << "a turn could not be laid out:" << error.what();
        return {};
    }
}

} // namespace harlune::desk

#include "moc_show_test_result.cpp"
