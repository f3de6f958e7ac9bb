/*
 * Tests a card by drawing it and reading its QR code back. The pictures are gathered first because
 * both drawings need them; then the rules run on the card's JSON, and the card is drawn twice: a
 * 300 dpi crop around the code, and the whole card small, blurred and lightened. Each drawing goes
 * through readQrText and must give exactly the card's address. A picture that can't be read or a
 * broken rule doesn't stop the later steps, so the result carries all three findings.
 */
#include "harlune_apps/qr_cards/qr_scan_check.h"

#include "harlune_apps/qr_cards/card_raster.h"
#include "harlune_apps/qr_cards/data_url.h"
#include "harlune_apps/qr_cards/qr_check.h"
#include "harlune_apps/qr_cards/qr_doc_fields.h"
#include "harlune_apps/qr_cards/qr_restaurant.h"
#include "platform/async/off_loop.h"

#include <QSet>
#include <QSysInfo>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace harlune {
namespace {

// 300 dots per inch.
constexpr double kScanPrintScale = 300 / 25.4;
// Millimetres kept around the code in the print crop, about 142 pixels a side at 300 dpi, so the
// reader sees what is printed next to the code.
constexpr double kScanPrintBorder = 12;
constexpr double kScanPhonePixelsPerModule = 2.6;
// An exponent below 1 lifts the mid-tones and leaves black and white alone: 128 becomes 145, while
// 0 and 255 stay.
constexpr double kScanPhoneGamma = 0.82;

// A Gaussian of radius one pixel, sigma two thirds of a pixel: weights of the neighbours and the centre.
std::array<int, 2> scanBlurWeights() {
    // exp(-1.125) is about 0.325, so a neighbour weighs 0.325 / 1.649 of the sum, which is 806 in
    // 4096ths, and the centre gets 2484.
    const double side = std::exp(-1.0 / (2 * (2.0 / 3) * (2.0 / 3)));
    const double total = 1 + 2 * side;
    const int sideWeight = int(std::lround(side / total * 4096));
    // The centre takes what rounding leaves, so the three weights add up to exactly 4096. Flat
    // areas then keep their value after the shift by 12, and no result passes 255, the last index
    // of the lightening table.
    return {sideWeight, 4096 - 2 * sideWeight};
}

// A phone camera at a distance: a little blur, then lighter mid-tones.
QImage scanAsPhoneSees(const QImage& sharp) {
    QImage image = sharp.convertToFormat(QImage::Format_RGB888);
    const int width = image.width(), height = image.height();
    const auto [side, middle] = scanBlurWeights();
    QImage across(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        const uchar* in = image.constScanLine(y);
        uchar* out = across.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // At the edges the pixel stands in for its missing neighbour, so the border doesn't
            // darken.
            const int left = std::max(0, x - 1), right = std::min(width - 1, x + 1);
            for (int c = 0; c < 3; ++c)
                out[x * 3 + c] = uchar(
                    (side * (in[left * 3 + c] + in[right * 3 + c]) + middle * in[x * 3 + c] + 2048) >> 12);
        }
    }
    std::array<uchar, 256> lighter{};
    for (int v = 0; v < 256; ++v)
        lighter[std::size_t(v)] = uchar(std::lround(255 * std::pow(v / 255.0, kScanPhoneGamma)));
    // The second pass reads from `across` and writes to `image`, so a finished row never feeds the
    // blur of the next one. Lightening comes last, on the blurred value.
    for (int y = 0; y < height; ++y) {
        const uchar* above = across.constScanLine(std::max(0, y - 1));
        const uchar* row = across.constScanLine(y);
        const uchar* below = across.constScanLine(std::min(height - 1, y + 1));
        uchar* out = image.scanLine(y);
        for (int i = 0; i < width * 3; ++i)
            out[i] = lighter[std::size_t((side * (above[i] + below[i]) + middle * row[i] + 2048) >> 12)];
    }
    return image;
}

// The crop is clamped to the sheet with its bleed. On a card 105 wide with bleed 3, a code at x 80
// of size 20 gives left 68 and right min(108, 112) = 108, a strip 40 wide.
QImage scanPrintRaster(const Json& doc, const CardImages& images, const CodeBox& code) {
    const double w = qr_doc::number(doc, "w"), h = qr_doc::number(doc, "h"),
                 bleed = qr_doc::number(doc, "bleed");
    const double left = std::max(-bleed, code.x - kScanPrintBorder);
    const double top = std::max(-bleed, code.y - kScanPrintBorder);
    const double right = std::min(w + bleed, code.x + code.size + kScanPrintBorder);
    const double bottom = std::min(h + bleed, code.y + code.size + kScanPrintBorder);
    return cardRaster(doc, images, kScanPrintScale, QrBox{left, top, right - left, bottom - top});
}

} // namespace

Json QrCheckResult::toJson() const {
    Json list = Json::array();
    for (const QString& problem : problems)
        list.push_back(platform::toStdString(problem));
    Json out = Json::object();
    out["ok"] = ok();
    out["problems"] = std::move(list);
    out["print"] = print;
    out["phone"] = phone;
    return out;
}

ZxingScanChecker::ZxingScanChecker(QrPictureReader reader)
    : _reader(std::move(reader)) {}

QCoro::Task<QrCheckResult> ZxingScanChecker::check(QrCardDoc doc) {
    Json json = doc.toJson();

    // Each picture is read and decoded once, however many steps show it.
    CardImages images;
    std::vector<QString> sources;
    QSet<QString> seen;
    // Static so that `ops` can refer to it for the whole call; a card whose "ops" is missing or
    // not an array simply has no pictures.
    static const Json noOps = Json::array();
    const auto opsAt = json.find("ops");
    const Json& ops = opsAt != json.end() && opsAt->is_array() ? *opsAt : noOps;
    for (const Json& op : ops) {
        if (qr_doc::text(op, "t") != "img")
            continue;
        QString source = platform::toQString(qr_doc::text(op, "src"));
        if (seen.contains(source))
            continue;
        // The copy into `seen` must come before the move, which leaves `source` without a
        // dependable value.
        seen.insert(source);
        sources.push_back(std::move(source));
    }
    for (const QString& source : sources) {
        std::optional<QByteArray> bytes;
        // A malformed data URL is a picture that cannot be read, like any other.
        if (source.startsWith(QLatin1String("data:"))) {
            bytes = decodeDataUrl(source);
        } else if (_reader) {
            QString reference = source;
            bytes = co_await _reader(std::move(reference));
        }
        std::optional<QImage> picture;
        if (bytes) {
            QByteArray encoded = std::move(*bytes);
            picture = co_await QrRestaurant::decodePicture(std::move(encoded));
        }
        // An entry is stored even when the picture is missing or didn't decode, so the raster
        // finds each source listed, with none as its picture.
        images[source] = std::move(picture);
    }

    QrCheckResult result;
    result.problems = QrCardRules::check(json);
    const QString url = doc.url();

    const CodeBox code = doc.code();
    // This lambda copies the JSON and the pictures because the phone drawing below still needs
    // them; that one is their last user and takes them by move.
    auto printRead = [json, images, code] { return readQrText(scanPrintRaster(json, images, code)); };
    const std::optional<QString> printed = co_await platform::runOffLoop(std::move(printRead));
    // Reading some text isn't enough: a code that decodes to another address counts as failed.
    result.print = printed && *printed == url;

    // Scaling by the module makes each module 2.6 pixels whatever the card's size: a module of 0.5
    // mm gives 5.2 pixels per mm.
    const double phoneScale = kScanPhonePixelsPerModule / doc.module();
    auto phoneRead = [json = std::move(json), images = std::move(images), phoneScale] {
        return readQrText(scanAsPhoneSees(cardRaster(json, images, phoneScale)));
    };
    const std::optional<QString> seenByPhone = co_await platform::runOffLoop(std::move(phoneRead));
    result.phone = seenByPhone && *seenByPhone == url;
    co_return result;
}

std::optional<QString> readQrText(const QImage& picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    // The raster's own three bytes a pixel are read as they are; anything else as one 32-bit 0xFFRRGGBB
    // value a pixel. Alpha is ignored either way.
    const bool packed = picture.format() == QImage::Format_RGB888;
    // `pixels` has to stay alive through the loop below, since the view points into its memory and
    // doesn't own a copy.
    const QImage pixels = packed ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const ZXing::ImageFormat layout = packed ? ZXing::ImageFormat::RGB
                                      : QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                          ? ZXing::ImageFormat::BGRX
                                          : ZXing::ImageFormat::XRGB;
    // The row length is passed on because QImage pads rows to four bytes: 101 pixels of three
    // bytes take 304 bytes, not 303.
    const ZXing::ImageView view(pixels.constBits(), pixels.width(), pixels.height(), layout,
                                int(pixels.bytesPerLine()));
    // The second binariser runs only when the first gave no valid result.
    for (const ZXing::Binarizer binarizer :
         {ZXing::Binarizer::LocalAverage, ZXing::Binarizer::GlobalHistogram}) {
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryHarder(true);
        hints.setBinarizer(binarizer);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (result.isValid())
            return QString::fromStdString(result.text());
    }
    return std::nullopt;
}

} // namespace harlune
