/*
 * Turns an input, a design and a format into a finished QrCardDoc. buildQrCard encodes the link,
 * picks the template, lets one CardBuilder collect the drawing steps and then copies the builder's
 * results into the document. Steps paint in the order they are added, so the clip and the
 * background come before the layout. The document itself only derives sizes and writes JSON.
 */
#include "harlune_apps/qr_cards/qr_card_doc.h"

#include "harlune_apps/qr_cards/qr_card_error.h"
#include "harlune_apps/qr_cards/qr_card_layouts.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_symbol.h"

#include <utility>

namespace harlune {

// Any level other than 'H' is stored as 'M', so ecl() has just these two values.
QrCardDoc::QrCardDoc(QrFormat format, QString templateId, Json ops, QStringList fonts, CodeBox code,
                     QString url, char ecl, int n)
    : _format(std::move(format))
    , _templateId(std::move(templateId))
    , _ops(std::move(ops))
    , _fonts(std::move(fonts))
    , _code(code)
    , _url(std::move(url))
    , _ecl(ecl == 'H' ? 'H' : 'M')
    , _n(n) {}

double QrCardDoc::module() const {
    // With n 25 and a 33 mm square this gives 33 / 33 = 1 mm, and codeMm() then gives 25 mm.
    return _code.size / (_n + 8);
}

double QrCardDoc::codeMm() const {
    return module() * _n;
}

Json QrCardDoc::toJson() const {
    Json json{{"format", platform::toStdString(_format.id)},
              {"template", platform::toStdString(_templateId)},
              {"w", _format.w},
              {"h", _format.h},
              {"bleed", _format.bleed},
              {"safe", _format.safe},
              {"round", _format.round}};
    if (_format.sheet)
        json["sheet"] = platform::toStdString(*_format.sheet);
    json["social"] = _format.social;
    Json fonts = Json::array();
    for (const QString& font : _fonts)
        fonts.push_back(platform::toStdString(font));
    json["fonts"] = std::move(fonts);
    json["ops"] = _ops;
    json["qr"] = Json{
        {"x", _code.x},       {"y", _code.y},  {"size", _code.size}, {"n", _n}, {"ecl", std::string(1, _ecl)},
        {"module", module()}, {"mm", codeMm()}};
    json["url"] = platform::toStdString(_url);
    return json;
}

QrCardDoc buildQrCard(const QrCardInput& input, const QrDesign& design, const QrFormat& format, bool safe) {
    // The logo covers modules in the middle of the code; only level H has the error correction to spare.
    const bool hasLogo = input.photos.logo && !input.photos.logo->isEmpty();
    const char level = design.centreLogo && hasLogo && !safe ? 'H' : 'M';
    QrSymbol code = QrSymbol::encode(input.link, level);
    const QrTemplate* chosen = QrTemplate::byId(design.templateId);
    const QrTemplate& cardTemplate = chosen ? *chosen : QrTemplate::clean();
    // Read before the code is moved into the builder; the local must not be used after that.
    const int n = code.n();

    CardBuilder builder(input, design, format, std::move(code), level, cardTemplate);
    const CardLook& look = builder.look();
    builder.useFont(look.nameType.fontQuery);
    builder.useFont(look.labelType.fontQuery);
    // Set before the background is painted, so that the background is cut to the circle too. The
    // radius takes in the bleed: 50 mm wide with 3 mm of bleed gives 28 mm.
    if (format.round)
        builder.clip(format.w / 2, format.h / 2, format.w / 2 + format.bleed);
    // 0 - bleed: a card without bleed starts at 0, not at -0.
    builder.rect(look.background, 0 - format.bleed, 0 - format.bleed, format.w + 2 * format.bleed,
                 format.h + 2 * format.bleed);

    CardLayout::forCard(format, design).draw(builder);
    if (!builder.codeBox())
        throw QrCardError(
            QStringLiteral("This card could not be laid out with its QR code: try another layout."));
    // Stores the id of the template really used, so an unknown design id comes out as the clean
    // one's.
    return QrCardDoc(format, cardTemplate.id, builder.ops(), builder.fonts(), *builder.codeBox(), input.link,
                     level, n);
}

} // namespace harlune
