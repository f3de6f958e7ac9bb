/*
 * Runs one editing session, from reading the agent's row to removing the dialog. The row is read
 * first, then the editor and its dialog are made, and the dialog is already open while the editor
 * loads its lists. The coroutine then waits for the editor's finished signal, which also closes
 * the dialog.
 */
#include "harlune_ui/ui/pages/call_flow/agent_editor.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/call_flow/agent_editor_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QCoroSignal>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <exception>

namespace harlune::ui {

namespace {

QString productName(QQuickItem* opener) {
    auto* attached = qobject_cast<UiExtrasAttached*>(qmlAttachedPropertiesObject<UiExtras>(opener, true));
    return attached ? attached->appName() : appNameOf(nullptr);
}

} // namespace

QCoro::Task<void> showAgentEditor(QQuickItem* opener, AppModel* model, qint64 agentId) {
    QPointer<QQuickItem> view(opener);
    QPointer<AppModel> app(model);
    if (!view || !app)
        co_return;
    auto reading =
        app->db().all(QStringLiteral("agents"), QStringLiteral("id = ?"), QList<Json>{Json(agentId)});
    const QList<Json> rows = co_await std::move(reading);
    if (!view || !app || rows.isEmpty())
        co_return;
    QPointer<AgentEditorModel> editor = new AgentEditorModel(app, rows.first(), productName(view));
    QPointer<QObject> dialog =
        makeOverlayDialog(view, QUrl(QStringLiteral("qrc:/Harlune/Ui/CallFlow/AgentEditor.qml")),
                          {{QStringLiteral("editor"), QVariant::fromValue<QObject*>(editor)}});
    if (!dialog) {
        delete editor;
        co_return;
    }
    // Until here the editor had no parent, hence the delete by hand above. From now on it is
    // destroyed with the dialog.
    editor->setParent(dialog);
    QObject::connect(editor, &AgentEditorModel::finished, dialog, [dialog] {
        if (dialog)
            QMetaObject::invokeMethod(dialog, "close");
    });
    QMetaObject::invokeMethod(dialog, "open");
    try {
        auto loading = editor->load();
        co_await std::move(loading);
    } catch (...) {
        // A list that cannot be read leaves nothing to edit: the dialog goes, the failure reaches the page.
        if (dialog)
            dialog->deleteLater();
        throw;
    }
    // Cancelling during load() has already emitted finished, and a wait begun after that would
    // miss it, so done() is checked first.
    if (editor && !editor->done()) {
        auto closing = qCoro(editor.data(), &AgentEditorModel::finished);
        co_await std::move(closing);
    }
    if (dialog)
        dialog->deleteLater();
}

} // namespace harlune::ui
