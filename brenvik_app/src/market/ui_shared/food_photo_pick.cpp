/*
 * Lets the customer choose a picture file and gives back its bytes, shrunk to a JPEG when a side
 * is over the limit. The chooser runs first, then the file is read and scaled on a worker thread,
 * and the result returns to the waiting coroutine. An empty result stands for a cancelled choice,
 * a failure or a view that has gone; failures and oversized files also show a short message while
 * the view is there.
 */
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"

#include "brenvik_app/src/market/ui_shared/market_shared_words.h"
#include "brenvik_app/src/market/ui_shared/photo_pick.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/core/user_error.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtConcurrent/QtConcurrentRun>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(foodPhotoLog, "brenvik.market.food_photo")

// What reading the chosen file came to.
struct FoodPhotoRead {
    // Empty when the file could not be opened or the smaller JPEG could not be written. It is not
    // set together with tooBig.
    std::optional<QByteArray> bytes{};
    bool tooBig = false;
};

QCoro::Task<std::optional<QString>> chooseFoodPhotoByDialog(QPointer<QQuickItem> context) {
    // The view may be gone or have no engine. The exception below is caught in pickFoodPhoto(),
    // which turns it into a message.
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        throw platform::UserError(QStringLiteral("The photos cannot be opened without a shown view."));
    harlune::ui::QuickFilePicker picker(*engine, context);
    auto choosing = picker.choose(QStringLiteral("Photos"), harlune::ui::PickOptions{}.extensions, false);
    const QStringList paths = co_await std::move(choosing);
    // Nothing was chosen, which is no error and shows no message.
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return paths.front();
}

// A picture over the side limit as a JPEG within it; transparent parts on white.
std::optional<QByteArray> foodPhotoShrunk(const QImage& image) {
    // Keeps the proportions: a picture twice as wide as the limit and as high as the limit comes
    // out at the limit by half of it.
    const QImage scaled =
        image.scaled(photoLargestSide, photoLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency, so the picture is painted onto an opaque white ground first.
    QImage flat(scaled.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before the image is handed to the writer.
        QPainter painter(&flat);
        painter.drawImage(0, 0, scaled);
    }
    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, QByteArrayLiteral("jpeg"));
    writer.setQuality(photoQuality);
    if (!writer.write(flat))
        return std::nullopt;
    return encoded;
}

// Runs off the event loop: the file's size is looked at before anything is read.
FoodPhotoRead readFoodPhoto(const QString& path) {
    FoodPhotoRead read;
    const QFileInfo info(path);
    // A path that is no regular file passes here and is left to open() and the bounded read below.
    if (info.isFile() && info.size() > foodPhotoLargestFile) {
        read.tooBig = true;
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    // The file may have grown since it was looked at.
    const QByteArray bytes = file.read(foodPhotoLargestFile + 1);
    if (bytes.size() > foodPhotoLargestFile) {
        read.tooBig = true;
        return read;
    }
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    const QSize size = reader.size();
    // A picture within the limit keeps its original bytes and format. The longer side is compared,
    // so a rotation noted in the file makes no difference here.
    if (size.isValid() && std::max(size.width(), size.height()) <= photoLargestSide) {
        read.bytes = bytes;
        return read;
    }
    // Must be set before read(). The new JPEG is painted from pixels alone and carries no
    // orientation note, so a turned photo would otherwise come out on its side.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() || std::max(image.width(), image.height()) <= photoLargestSide) {
        // No picture Qt reads (or one already small): as read, for the caller's check.
        read.bytes = bytes;
        return read;
    }
    read.bytes = foodPhotoShrunk(image);
    return read;
}

// Does nothing once the view is gone, as there is nowhere left to show the message.
void foodPhotoSnack(const QPointer<QQuickItem>& context, const QString& name, const QString& wording) {
    if (context)
        harlune::ui::showSnack(context, marketSharedWord(name, wording));
}

} // namespace

// pickFoodPhoto() calls the chooser through this variable, so assigning another function replaces
// the dialog. An empty function would throw when called and end as a failed pick.
std::function<QCoro::Task<std::optional<QString>>(QPointer<QQuickItem>)> chooseFoodPhotoFile =
    chooseFoodPhotoByDialog;

// Takes its arguments by value because the coroutine goes on after the caller's own objects may be
// gone.
QCoro::Task<std::optional<QByteArray>> pickFoodPhoto(QPointer<QQuickItem> context, QString wording) {
    std::optional<QString> path;
    try {
        auto choosing = chooseFoodPhotoFile(context);
        path = co_await std::move(choosing);
    } catch (const std::exception& error) {
        qCWarning(foodPhotoLog) << "The photos could not be opened:" << error.what();
        foodPhotoSnack(context, QStringLiteral("pickFailed"), wording);
        co_return std::nullopt;
    }
    // The view can be destroyed while the dialog is open, so it is checked again after the wait;
    // both cases end quietly.
    if (!path || !context)
        co_return std::nullopt;
    FoodPhotoRead read;
    try {
        // Reading and scaling can take long, so they run on a pool thread with their own copy of
        // the path and touch nothing of the view.
        QFuture<FoodPhotoRead> reading = QtConcurrent::run(readFoodPhoto, *path);
        read = co_await reading;
    } catch (const std::exception& error) {
        // No return here: the result is still empty, so the check for missing bytes below shows
        // the message.
        qCWarning(foodPhotoLog) << "The chosen photo could not be read:" << error.what();
    }
    if (!context)
        co_return std::nullopt;
    // Checked before the bytes, which are empty in this case too and would give the wrong message.
    if (read.tooBig) {
        foodPhotoSnack(context, QStringLiteral("tooBig"), wording);
        co_return std::nullopt;
    }
    if (!read.bytes) {
        qCWarning(foodPhotoLog) << "The chosen photo could not be opened.";
        foodPhotoSnack(context, QStringLiteral("pickFailed"), wording);
        co_return std::nullopt;
    }
    std::optional<QByteArray> bytes = std::move(read.bytes);
    co_return bytes;
}

} // namespace brenvik
