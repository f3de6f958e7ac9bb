/*
 * Turns files chosen on this device into photo bytes, and photo bytes into addresses a view can
 * load. Picking has two layers: the overload that takes only a screen builds a Qt Quick picker and
 * hands it to the other, which awaits the choice, reads the files and reports a failure in the
 * snack bar. The picture helpers pass the bytes to the shared codec, and businessPhotoUrl combines
 * them to check a header first or to turn HEIC into PNG.
 */
#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"

#include "brenvik_app/src/cloud/business/photos/photo_texts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/picture_codec.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(businessPhotoLog, "brenvik.business.photos")

const QStringList& pictureExtensions() {
    static const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("webp"), QStringLiteral("heic")};
    return extensions;
}

// The chosen files in order (the first only when not `many`); false at the first that cannot be read, with
// the ones before it kept.
bool readPicked(const QStringList& chosen, bool many, QList<PickedPhoto>& photos) {
    // Three chosen paths with `many` false give a count of 1. An empty choice gives 0, so the loop
    // is skipped and the answer is true: choosing nothing is not a failure.
    const qsizetype count = many ? chosen.size() : std::min<qsizetype>(chosen.size(), 1);
    for (qsizetype i = 0; i < count; ++i) {
        QFile file(chosen[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            // The path may name the person; the reason is enough.
            qCWarning(businessPhotoLog) << "a picked photo could not be read:" << file.errorString();
            return false;
        }
        // Only the part after the last slash is kept as the name: "/a/b/cake.jpg" gives
        // "cake.jpg".
        photos.append(PickedPhoto{file.readAll(), chosen[i].section(u'/', -1)});
    }
    return true;
}

} // namespace

bool isHeic(const QByteArray& bytes) {
    return harlune::ui::isHeic(bytes);
}

QSize businessPhotoSize(const QByteArray& bytes) {
    return harlune::ui::pictureSize(bytes);
}

QImage decodeBusinessPhoto(const QByteArray& bytes, qint64 maxPixels) {
    harlune::ui::PictureDecode how;
    how.maxPixels = maxPixels;
    return harlune::ui::decodePicture(bytes, how);
}

QString businessPhotoUrl(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    // Only pictures whose head reads: a view that fails to decode an address logs all of it.
    if (!isHeic(bytes))
        return businessPhotoSize(bytes).isValid()
                   ? QStringLiteral("data:image;base64,") + QString::fromLatin1(bytes.toBase64())
                   : QString();
    // The decode uses the default limit of 64'000'000 pixels, and an empty encoding ends in an
    // empty address.
    const QByteArray png = harlune::ui::encodePicture(decodeBusinessPhoto(bytes), "PNG");
    if (png.isEmpty())
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QCoro::Task<QList<PickedPhoto>> pickBusinessPhotos(harlune::ui::FilePicker& picker,
                                                   QPointer<QQuickItem> screen, bool many) {
    // Read before the wait, because `screen` may be gone by the time the dialog answers.
    const QString wording = screen ? wordingAt(screen) : QStringLiteral("en");
    QList<PickedPhoto> photos;
    bool failed = false;
    try {
        auto choosing =
            picker.choose(photo_texts::word(wording, QStringLiteral("photos")), pictureExtensions(), many);
        const QStringList chosen = co_await std::move(choosing);
        failed = !readPicked(chosen, many, photos);
    } catch (const std::exception& error) {
        qCWarning(businessPhotoLog) << "the photo picker failed:" << error.what();
        failed = true;
    } catch (...) {
        qCWarning(businessPhotoLog) << "the photo picker failed";
        failed = true;
    }
    if (failed && screen)
        harlune::ui::showSnack(screen, photo_texts::word(wording, QStringLiteral("unreadable")));
    co_return photos;
}

QCoro::Task<QList<PickedPhoto>> pickBusinessPhotos(QPointer<QQuickItem> screen, bool many) {
    QQmlEngine* engine = screen ? qmlEngine(screen.data()) : nullptr;
    // A non-null engine implies a non-null `screen`, so the second test can dereference it.
    if (!engine || !screen->window()) {
        co_return QList<PickedPhoto>{};
    }
    // The picker lives in this coroutine and is passed by reference, so the inner task has to be
    // awaited here; returning it unawaited would destroy the picker while the dialog is still
    // open.
    harlune::ui::QuickFilePicker picker(*engine, screen->window()->contentItem());
    auto picking = pickBusinessPhotos(picker, screen, many);
    co_return co_await std::move(picking);
}

} // namespace brenvik
