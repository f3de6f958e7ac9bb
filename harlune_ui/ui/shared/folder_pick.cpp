/*
 * Shows a Qt Quick folder dialog and turns its signals into a result that a coroutine can await.
 * chooseFolder creates the dialog from inline QML, opens it and sleeps until FolderDialogEnd
 * reports an end, then reads the chosen folder.
 */
#include "harlune_ui/ui/shared/folder_pick.h"

#include "platform/core/user_error.h"

#include <QCoro/QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace harlune::ui {
namespace {

// Records how the dialog ended (accepted, or rejected/destroyed) and signals once, for a coroutine.
class FolderDialogEnd : public QObject {
    Q_OBJECT
public:
    explicit FolderDialogEnd(QObject* dialog) {
        connect(dialog, SIGNAL(accepted()), this, SLOT(accept()));
        connect(dialog, SIGNAL(rejected()), this, SLOT(reject()));
        // Without this, a dialog destroyed while open would leave the coroutine waiting forever.
        connect(dialog, &QObject::destroyed, this, &FolderDialogEnd::reject);
    }
    bool accepted() const { return _accepted; }
Q_SIGNALS:
    void ended();
private Q_SLOTS:
    void accept() {
        // Set before the signal, because the waiting coroutine reads it once resumed.
        _accepted = true;
        Q_EMIT ended();
    }
    void reject() { Q_EMIT ended(); }

private:
    bool _accepted{false};
};

} // namespace

QuickFolderPicker::QuickFolderPicker(QQmlEngine& engine, QQuickItem* parent)
    : _engine(engine)
    , _parent(parent) {}

QCoro::Task<std::optional<QString>> QuickFolderPicker::chooseFolder(QString confirmLabel) {
    QQmlComponent component(&_engine);
    component.setData("import QtQuick\nimport QtQuick.Dialogs\nFolderDialog {}\n",
                      QUrl(QStringLiteral("qrc:/harlune_ui/FolderDialog.qml")));
    QObject* dialog = component.createWithInitialProperties({{QStringLiteral("acceptLabel"), confirmLabel}},
                                                            _engine.rootContext());
    if (!dialog)
        throw platform::UserError(QStringLiteral("Couldn't open the folder picker."));
    // The dialog now goes when the parent item goes.
    dialog->setParent(_parent);
    _dialog = dialog;
    if (_parent)
        dialog->setProperty("parentWindow", QVariant::fromValue(_parent->window()));
    FolderDialogEnd end(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(&end, &FolderDialogEnd::ended);
    // The QPointer is null if the dialog was destroyed during the wait, and the raw pointer must
    // then not be touched.
    if (!_dialog)
        co_return std::nullopt;
    std::optional<QString> chosen;
    if (end.accepted()) {
        // A URL that is not a local file gives an empty path, which counts as nothing chosen.
        const QString path = dialog->property("selectedFolder").toUrl().toLocalFile();
        if (!path.isEmpty())
            chosen = path;
    }
    dialog->deleteLater();
    co_return chosen;
}

} // namespace harlune::ui

#include "folder_pick.moc"
