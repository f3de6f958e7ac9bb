/*
 * Builds the two photo choosers, which offer the same extensions and hold the picker by pointer.
 * They differ in how a failure travels: the desktop chooser hands on the task of pickPhotos as it
 * is, while the business one catches the failure, logs it, shows a sentence and answers an empty
 * list. The caller of the business chooser therefore sees a failure as if the user had cancelled.
 */
#include "harlune_ui/ui/photo_pick/photo_chooser.h"

#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {
namespace {

Q_LOGGING_CATEGORY(photoPickLog, "harlune.ui.photo_pick")

const QStringList& pictureExtensions() {
    static const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("webp"), QStringLiteral("heic")};
    return extensions;
}

QString unreadableText(bool persian) {
    if (persian)
        return QStringLiteral("عکس باز نشد. اگر در آیکلود است، اول آن را در برنامهٔ عکس\u200cها باز کنید یا "
                              "عکس دیگری انتخاب کنید.");
    return QStringLiteral(
        "That photo couldn’t be read. If it’s in iCloud, open it in Photos first, or choose another one.");
}

} // namespace

PhotoChooser desktopPhotoChooser(FilePicker& picker) {
    FilePicker* chooser = &picker;
    return [chooser]() {
        PickOptions options;
        options.extensions = pictureExtensions();
        options.many = false;
        return pickPhotos(*chooser, options);
    };
}

QCoro::Task<QList<PickedPhoto>> pickBusinessPhotos(FilePicker& picker, QPointer<QQuickItem> screen,
                                                   bool persian) {
    QString label = QStringLiteral("Photos");
    if (persian)
        label = QStringLiteral("عکس\u200cها");
    QList<PickedPhoto> photos;
    // Set in three places and handled once after the try block. A cancelled choice leaves it
    // false, so it ends with an empty list and no message.
    bool failed = false;
    try {
        auto choosing = picker.choose(label, pictureExtensions(), false);
        const QStringList chosen = co_await std::move(choosing);
        if (!chosen.isEmpty()) {
            QFile file(chosen.first());
            if (file.open(QIODevice::ReadOnly)) {
                // The name is the part after the last slash: "/photos/dish.png" gives "dish.png".
                photos.append(PickedPhoto{file.readAll(), chosen.first().section(u'/', -1)});
            } else {
                qCWarning(photoPickLog) << "could not read the picked photo:" << file.errorString();
                failed = true;
            }
        }
    } catch (const std::exception& error) {
        qCWarning(photoPickLog) << "the photo picker failed:" << error.what();
        failed = true;
    } catch (...) {
        qCWarning(photoPickLog) << "the photo picker failed";
        failed = true;
    }
    if (!failed)
        co_return photos;
    // The item may have been destroyed while the user was choosing; the guarded pointer is then
    // null.
    if (screen)
        showSnack(screen, unreadableText(persian));
    co_return QList<PickedPhoto>{};
}

PhotoChooser businessPhotoChooser(FilePicker& picker, QQuickItem* screen, bool persian) {
    FilePicker* chooser = &picker;
    // The chooser may run long after this call, so it keeps a guarded pointer instead of the raw
    // one.
    QPointer<QQuickItem> shown(screen);
    return [chooser, shown, persian]() { return pickBusinessPhotos(*chooser, shown, persian); };
}

} // namespace harlune::ui
