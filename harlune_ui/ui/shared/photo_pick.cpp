/*
 * Lets the user choose photo files and reads them into memory. pickPhotos() awaits a picker for
 * the paths, then opens each file in turn. QuickFilePicker gets those paths by building a QML
 * FileDialog and suspending until DialogEnd signals that it was accepted, rejected or destroyed.
 */
#include "harlune_ui/ui/shared/photo_pick.h"

#include "platform/core/user_error.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace harlune::ui {
namespace {

// Turns the dialog's two endings into one signal a coroutine can await.
class DialogEnd : public QObject {
    Q_OBJECT
public:
    explicit DialogEnd(QObject* dialog) {
        // The dialog is known here only as a QObject, so its QML signals are connected by name.
        // Destruction counts as an ending too; without it the waiting coroutine would stay
        // suspended.
        connect(dialog, SIGNAL(accepted()), this, SLOT(finish()));
        connect(dialog, SIGNAL(rejected()), this, SLOT(finish()));
        connect(dialog, &QObject::destroyed, this, &DialogEnd::finish);
    }
Q_SIGNALS:
    void ended();
private Q_SLOTS:
    void finish() { Q_EMIT ended(); }
};

} // namespace

QuickFilePicker::QuickFilePicker(QQmlEngine& engine, QQuickItem* parent)
    : _engine(engine)
    , _parent(parent) {}

QCoro::Task<QStringList> QuickFilePicker::choose(QString groupLabel, QStringList extensions, bool many) {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    QQmlComponent component(&_engine);
    component.setData("import QtQuick\nimport QtQuick.Dialogs\nFileDialog {}\n",
                      QUrl(QStringLiteral("qrc:/harlune_ui/PhotoDialog.qml")));
    // "Photos" with jpg and png becomes the single filter "Photos (*.jpg *.png)".
    QObject* dialog = component.createWithInitialProperties(
        {{QStringLiteral("nameFilters"),
          QStringList{groupLabel + QStringLiteral(" (") + patterns.join(u' ') + u')'}},
         {QStringLiteral("fileMode"), many ? 2 : 0}}, // FileDialog.OpenFiles : FileDialog.OpenFile
        _engine.rootContext());
    if (!dialog)
        throw platform::UserError(QStringLiteral("Couldn't open the file picker."));
    dialog->setParent(_parent);
    _dialog = dialog;
    if (_parent)
        dialog->setProperty("parentWindow", QVariant::fromValue(_parent->window()));
    DialogEnd end(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(&end, &DialogEnd::ended);
    QStringList paths;
    // QPointers are cleared before destroyed() is emitted, so a dialog that went with its parent
    // gives no paths and its properties are not read.
    if (!_dialog)
        co_return paths;
    if (dialog->property("result").toInt() == 1) { // Accepted
        for (const QUrl& url : dialog->property("selectedFiles").value<QList<QUrl>>())
            paths << url.toLocalFile();
    }
    dialog->deleteLater();
    co_return paths;
}

QCoro::Task<QList<PickedPhoto>> pickPhotos(FilePicker& picker, PickOptions options) {
    const QStringList chosen =
        co_await picker.choose(QStringLiteral("Photos"), options.extensions, options.many);
    QList<PickedPhoto> photos;
    // A negative length would make mid() return the whole list, so a `max` of -1 is raised to 0
    // and reads nothing.
    for (const QString& path : chosen.mid(0, std::max(0, options.max))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw platform::UserError(
                QStringLiteral("Couldn't read the photo %1.").arg(path.section(u'/', -1)));
        photos.append(PickedPhoto{file.readAll(), path.section(u'/', -1)});
    }
    co_return photos;
}

} // namespace harlune::ui

#include "photo_pick.moc"
