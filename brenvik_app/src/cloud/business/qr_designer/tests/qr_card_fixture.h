/*
 * Builds card documents, paints them into transparent images and compares the result with stored
 * PNG files, pixel by pixel. Documents are handed around as shared const JSON, so the picture
 * under test and the helper that works out the image size read the same object. For checks on how
 * much is drawn, and not on how it looks, a paint device with its own engine counts the calls a
 * painter makes and paints nothing. The stored files are located through a directory macro that
 * the build must define.
 */
#pragma once

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"
#include "harlune_ui/theme/hl_theme.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Small card documents drawn into images, and the reviewed pictures they are compared with.
namespace brenvik::testing::qr_card {

// Makes a new shared object on every call, so two cards with equal content still have different
// pointers.
inline std::shared_ptr<const Json> cardOf(Json doc) {
    return std::make_shared<const Json>(std::move(doc));
}

/** @brief A card of w by h millimetres with these steps. */
inline std::shared_ptr<const Json> card(double w, double h, Json ops, double bleed = 0) {
    Json doc = {{"w", w}, {"h", h}, {"ops", std::move(ops)}};
    // The key is left out when there is no bleed, so such a card is a document without the field
    // and not one with a zero.
    if (bleed > 0)
        doc["bleed"] = bleed;
    return cardOf(std::move(doc));
}

/** @brief The card drawn `width` pixels wide in its proportions, unpainted pixels transparent. */
inline QImage drawCard(const std::shared_ptr<const Json>& doc, int width, bool bleed = false,
                       std::shared_ptr<const QrCardImages> images = nullptr) {
    harlune::ui::installFonts();
    const QrCardPicture picture(doc, std::move(images), bleed);
    // The bleed widens the drawn area on both sides, so the image must grow with it or the card
    // would be squeezed.
    const double b = bleed ? doc->value("bleed", 0.0) : 0.0;
    const double w = doc->value("w", 100.0) + 2 * b;
    const double h = doc->value("h", 0.0) + 2 * b;
    // Keeps the proportions: a card of 30 by 20 mm with 3 mm of bleed, drawn 72 pixels wide, gets
    // 72 · 26 / 36 = 52 rows.
    const int height = static_cast<int>(std::lround(width * h / w));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill, the untouched areas would be random
    // instead of transparent.
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    picture.draw(canvas, QSizeF(width, height));
    // The painter must finish before the image is read.
    canvas.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

inline QString goldenPath(const QString& name) {
    return platform::testing::sourcePath(QStringLiteral(QR_CARD_GOLDEN_DIR "/%1.png").arg(name));
}

/**
 * @brief The image against the reviewed picture of that name, pixel for pixel. BRENVIK_WRITE_GOLDENS=1
 * writes the picture instead (review it before keeping it).
 */
inline ::testing::AssertionResult matchesGolden(const QImage& image, const QString& name) {
    const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
    // In writing mode nothing is compared, so a run with the variable set passes whatever was
    // drawn, as long as the file can be saved.
    if (qEnvironmentVariable("BRENVIK_WRITE_GOLDENS") == QLatin1String("1")) {
        QDir().mkpath(platform::testing::sourcePath(QStringLiteral(QR_CARD_GOLDEN_DIR)));
        if (!actual.save(goldenPath(name), "PNG"))
            return ::testing::AssertionFailure() << "could not write " << goldenPath(name).toStdString();
        return ::testing::AssertionSuccess();
    }
    const QImage expected(goldenPath(name));
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no reviewed picture " << goldenPath(name).toStdString();
    // Both sides are brought to the same format so that the pixel values can be compared directly.
    const QImage reviewed = expected.convertToFormat(QImage::Format_ARGB32);
    // Sizes must match before the loop, which uses one pair of coordinates for both images.
    if (reviewed.size() != actual.size())
        return ::testing::AssertionFailure()
               << name.toStdString() << ": size " << actual.width() << "x" << actual.height()
               << " instead of " << reviewed.width() << "x" << reviewed.height();
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != reviewed.pixel(x, y)) {
                if (differing++ == 0)
                    first = QPoint(x, y);
            }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    // Leaves the drawn image in the temporary directory, to be looked at beside the stored one.
    actual.save(QDir::temp().filePath(name + QStringLiteral("_actual.png")), "PNG");
    return ::testing::AssertionFailure()
           << name.toStdString() << ": " << differing << " pixels differ, first at (" << first.x() << ", "
           << first.y() << ")";
}

/** @brief A canvas that draws nothing and counts what it is asked to draw. */
class CountingCanvas : public QPaintDevice {
public:
    // Claims all features so that QPainter passes operations on as they are and does not emulate
    // them with others, which would change the counts.
    struct Engine : QPaintEngine {
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures) {}
        // QPainter becomes active only if the engine's begin succeeds.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++pictures; }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
            ++pictures;
        }
        // Qt may hand over many rectangles in one call, so the number of rectangles is added, not
        // the number of calls.
        void drawRects(const QRectF*, int count) override { rects += count; }
        void drawRects(const QRect*, int count) override { rects += count; }
        void drawPath(const QPainterPath&) override { ++paths; }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++paths; }
        void drawEllipse(const QRectF&) override { ++paths; }
        void drawTextItem(const QPointF&, const QTextItem&) override { ++texts; }
        Type type() const override { return QPaintEngine::User; }

        int rects = 0;
        int paths = 0;
        int pictures = 0;
        int texts = 0;
    };

    explicit CountingCanvas(QSize size)
        : _size(size) {}
    QPaintEngine* paintEngine() const override { return &_engine; }
    const Engine& counts() const { return _engine; }

protected:
    // QPainter asks the device for its size and resolution before it draws. Fixed values keep the
    // counts independent of the screen.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return _size.width();
        case PdmHeight:
            return _size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize _size;
    // Mutable because paintEngine() is const but must return a pointer to an engine that can be
    // changed.
    mutable Engine _engine;
};

} // namespace brenvik::testing::qr_card
