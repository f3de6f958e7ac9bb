#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"

#include "brenvik_app/src/cloud/business/photos/photo_texts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <libheif/heif.h>

#include <memory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(businessPhotoLog, "brenvik.business.photos")

const QStringList& pictureExtensions() {
    static const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("webp"), QStringLiteral("heic")};
    return extensions;
}

struct HeifContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

// The primary image of a HEIF file; null when libheif cannot read it.
std::unique_ptr<heif_image_handle, HeifHandleFree> heifPrimary(heif_context* context,
                                                               const QByteArray& bytes) {
    heif_image_handle* handle = nullptr;
    if (heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
        return nullptr;
    return std::unique_ptr<heif_image_handle, HeifHandleFree>(handle);
}

QImage decodeHeic(const QByteArray& bytes, qint64 maxPixels) {
    std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
    auto handle = heifPrimary(context.get(), bytes);
    if (!handle)
        return {};
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 || qint64(width) * height > maxPixels)
        return {};
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, HeifImageFree> image(decoded);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return {};
    // The plane belongs to libheif: copy it before the image goes.
    return QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
}

// The chosen files in order (the first only when not `many`); false at the first that cannot be read, with
// the ones before it kept.
bool readPicked(const QStringList& chosen, bool many, QList<PickedPhoto>& photos) {
    const qsizetype count = many ? chosen.size() : std::min<qsizetype>(chosen.size(), 1);
    for (qsizetype i = 0; i < count; ++i) {
        QFile file(chosen[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            // The path may name the person; the reason is enough.
            qCWarning(businessPhotoLog) << "a picked photo could not be read:" << file.errorString();
            return false;
        }
        photos.append(PickedPhoto{file.readAll(), chosen[i].section(u'/', -1)});
    }
    return true;
}

} // namespace

bool isHeic(const QByteArray& bytes) {
    if (bytes.size() < 12 || bytes.mid(4, 4) != "ftyp")
        return false;
    static const QList<QByteArray> brands{"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"};
    return brands.contains(bytes.mid(8, 4));
}

QSize businessPhotoSize(const QByteArray& bytes) {
    if (isHeic(bytes)) {
        std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
        auto handle = heifPrimary(context.get(), bytes);
        if (!handle)
            return {};
        return {heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

QImage decodeBusinessPhoto(const QByteArray& bytes, qint64 maxPixels) {
    if (isHeic(bytes))
        return decodeHeic(bytes, maxPixels);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    // The pixel count is checked above; Qt's own 256 MB cap would refuse large but allowed pictures.
    reader.setAllocationLimit(0);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QString businessPhotoUrl(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    // Only pictures whose head reads: a view that fails to decode an address logs all of it.
    if (!isHeic(bytes))
        return businessPhotoSize(bytes).isValid()
                   ? QStringLiteral("data:image;base64,") + QString::fromLatin1(bytes.toBase64())
                   : QString();
    const QImage image = decodeBusinessPhoto(bytes);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QCoro::Task<QList<PickedPhoto>> pickBusinessPhotos(harlune::ui::FilePicker& picker,
                                                   QPointer<QQuickItem> screen, bool many) {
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
    if (!engine || !screen->window()) {
        co_return QList<PickedPhoto>{};
    }
    harlune::ui::QuickFilePicker picker(*engine, screen->window()->contentItem());
    auto picking = pickBusinessPhotos(picker, screen, many);
    co_return co_await std::move(picking);
}

} // namespace brenvik
