// Feeds arbitrary bytes to what reads card designs and card documents from outside: the design reader, the
// card built from what it read, the scan rules and the scan raster. None may crash or hang; the reader and
// the builder may only refuse with QrCardError, and a design that reads must read back the same.
#include "harlune_apps/qr_cards/card_raster.h"
#include "harlune_apps/qr_cards/qr_card_doc.h"
#include "harlune_apps/qr_cards/qr_card_error.h"
#include "harlune_apps/qr_cards/qr_check.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_apps/qr_cards/qr_doc_fields.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Rasters stay small enough that one input costs milliseconds: the fuzzer looks for crashes, not for
// the size limit, which the tests cover.
void rasterSmall(const Json& doc) {
    const double w = std::abs(harlune::qr_doc::number(doc, "w"));
    const double h = std::abs(harlune::qr_doc::number(doc, "h"));
    const double area = std::max(1.0, w * h);
    const double scale = std::clamp(std::sqrt(250'000.0 / area), 0.01, 4.0);
    try {
        harlune::cardRaster(doc, {}, scale);
        harlune::cardRaster(doc, {}, scale, harlune::QrBox{w / 4, h / 4, w / 2, h / 2});
    } catch (const harlune::QrCardError&) {
    }
}

harlune::QrCardInput fuzzInput(const QString& text) {
    harlune::QrCardInput input;
    input.name = text.left(200);
    input.link = QStringLiteral("https://example.org/t/1");
    input.table = text.left(8);
    input.tagline = text.mid(3, 90);
    input.address = QStringLiteral("example.org");
    input.photos.logo = QStringLiteral("/files/logo.png");
    input.photos.dishes = {{QStringLiteral("Soup"), QStringLiteral("/files/soup.jpg")}};
    input.siteAccent = QStringLiteral("#1F4E79");
    return input;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Json json = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    const QString text = QString::fromUtf8(bytes);

    harlune::QrCardRules::check(json);
    if (json.is_object() && json.contains("ops") && json["ops"].is_array())
        for (const Json& op : json["ops"])
            harlune::QrCardRules::bounds(op);
    rasterSmall(json);

    try {
        const harlune::QrDesign design = harlune::QrDesign::fromJson(json);
        // What is stored must read back to the same stored form (the own size's sides are kept in memory
        // for the studio but stored only with the own size).
        const Json stored = design.toJson();
        if (harlune::QrDesign::fromJson(stored).toJson() != stored)
            __builtin_trap();
        const harlune::QrCardDoc doc =
            harlune::buildQrCard(fuzzInput(text), design, harlune::QrFormat::of(design), size % 2 == 0);
        const Json written = doc.toJson();
        if (!written.dump().size())
            __builtin_trap();
        harlune::QrCardRules::check(written);
        rasterSmall(written);
    } catch (const harlune::QrCardError&) {
    }
    return 0;
}
