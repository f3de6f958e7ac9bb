#include "harlune_apps/qr_cards/qr_check.h"

#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_apps/qr_cards/qr_doc_fields.h"
#include "harlune_model/apps/look/site_colours.h"
#include "platform/json/json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace harlune {
namespace {

constexpr double kQrCheckTolerance = 0.01; // mm a box may reach past a limit: the builder's rounding
constexpr double kQrCheckSizeTolerance = 0.05;
constexpr double kQrCheckLogoCentring = 0.05;
constexpr double kQrCheckMinModule = 0.4;
constexpr double kQrCheckMinContrast = 7;

// The colour without its alpha digits; nothing when it is no "#RRGGBB" colour then.
std::optional<std::string> qrCheckOpaque(const Json& op, const char* key) {
    std::string colour = qr_doc::text(op, key).substr(0, 7);
    if (!isHexColour(colour))
        return std::nullopt;
    return colour;
}

// A code whose colours cannot be read cannot be shown to scan, so it counts as too faint.
bool qrCheckFaint(const Json& code) {
    const std::optional<std::string> dark = qrCheckOpaque(code, "dark");
    const std::optional<std::string> light = qrCheckOpaque(code, "light");
    return !dark || !light || contrastRatio(*dark, *light) < kQrCheckMinContrast;
}

// The narrowest code phones read from where the card is seen; an unknown or missing format is a printed
// card of the ordinary kind.
double qrCheckMinimum(const Json& document) {
    QrFormat format;
    format.id = platform::toQString(qr_doc::text(document, "format"));
    format.social = qr_doc::flag(document, "social");
    return format.minQr();
}

QString qrCheckFixed(double value, int decimals) {
    return QString::number(value, 'f', decimals); // always a full stop, whatever the locale
}

bool qrCheckOverlaps(const QrBox& b, const QrBox& code) {
    return b.x < code.x + code.w - kQrCheckTolerance && code.x < b.x + b.w - kQrCheckTolerance &&
           b.y < code.y + code.h - kQrCheckTolerance && code.y < b.y + b.h - kQrCheckTolerance;
}

} // namespace

std::optional<QrBox> QrCardRules::bounds(const Json& op) {
    if (!op.is_object())
        return std::nullopt;
    const std::string kind = qr_doc::text(op, "t");
    if (kind == "circle") {
        const double r = qr_doc::number(op, "r");
        return QrBox{qr_doc::number(op, "cx") - r, qr_doc::number(op, "cy") - r, 2 * r, 2 * r};
    }
    if (!op.contains("w"))
        return std::nullopt;
    const QrBox box{qr_doc::number(op, "x"), qr_doc::number(op, "y"), qr_doc::number(op, "w"),
                    qr_doc::number(op, "h")};
    const double rot = qr_doc::number(op, "rot");
    if (rot != 0) {
        const std::array<QrPoint, 4> corners = rotatedCorners(box, rot);
        const auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
        const auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
        return QrBox{minX, minY, maxX - minX, maxY - minY};
    }
    const auto frame = op.find("frame");
    if (frame != op.end() && !frame->is_null()) {
        const double fw = qr_doc::number(op, "fw");
        return QrBox{box.x - fw, box.y - fw, box.w + 2 * fw, box.h + 2 * fw};
    }
    return box;
}

QStringList QrCardRules::check(const Json& document) {
    // The code step is the first object of "ops" drawn as "qr"; ops that are not an array hold none.
    static const Json noOps = Json::array();
    const auto opsAt = document.is_object() ? document.find("ops") : document.end();
    const Json& ops = opsAt != document.end() && opsAt->is_array() ? *opsAt : noOps;
    std::size_t codeAt = 0;
    while (codeAt < ops.size() && qr_doc::text(ops[codeAt], "t") != "qr")
        ++codeAt;
    if (codeAt == ops.size())
        return {QStringLiteral("The card has no code.")};
    const Json& code = ops[codeAt];

    // Where the code sits is the document's code block; a missing block reads as a code of no size,
    // which the size rules then name. A negative module count reads as 0.
    static const Json noBlock = Json::object();
    const auto blockAt = document.find("qr");
    const Json& block = blockAt != document.end() ? *blockAt : noBlock;
    const QrBox square{qr_doc::number(block, "x"), qr_doc::number(block, "y"), qr_doc::number(block, "size"),
                       qr_doc::number(block, "size")};
    const double n = std::max(0.0, qr_doc::number(block, "n"));
    const double module = square.w / (n + 8);
    const double codeMm = module * n;
    // Only a code that says it is at the highest level may carry a logo.
    const bool highest = qr_doc::text(block, "ecl") == "H";

    const double w = qr_doc::number(document, "w");
    const double h = qr_doc::number(document, "h");
    const double safe = qr_doc::number(document, "safe");
    const bool social = qr_doc::flag(document, "social");

    QStringList problems;
    if (qr_doc::number(code, "quiet") != 4)
        problems << QStringLiteral("The code needs a white margin of 4 modules all round.");
    if (qrCheckFaint(code))
        problems << QStringLiteral("The code must be dark on light.");
    if (!social && module < kQrCheckMinModule)
        problems << QStringLiteral("The code is too small to scan from a table (each square is ") +
                        qrCheckFixed(module, 2) + QStringLiteral(" mm; at least ") +
                        QString::number(kQrCheckMinModule) + QStringLiteral(" mm).");
    const double minimum = qrCheckMinimum(document);
    if (codeMm < minimum - kQrCheckSizeTolerance)
        problems << QStringLiteral("The code is ") + qrCheckFixed(codeMm / 10, 1) +
                        QStringLiteral(" cm: at least ") + qrCheckFixed(minimum / 10, 1) +
                        QStringLiteral(" cm is needed for phones to read it from where this card is seen.");
    if (square.x < safe - kQrCheckTolerance || square.y < safe - kQrCheckTolerance ||
        square.x + square.w > w - safe + kQrCheckTolerance ||
        square.y + square.h > h - safe + kQrCheckTolerance)
        problems << QStringLiteral("The code is too close to the edge.");
    if (qr_doc::flag(document, "round")) {
        const double limit = w / 2 - safe + kQrCheckTolerance;
        const std::array<std::array<double, 2>, 4> corners{{{square.x, square.y},
                                                            {square.x + square.w, square.y},
                                                            {square.x, square.y + square.h},
                                                            {square.x + square.w, square.y + square.h}}};
        if (std::any_of(corners.begin(), corners.end(), [&](const std::array<double, 2>& corner) {
                return std::hypot(corner[0] - w / 2, corner[1] - h / 2) > limit;
            }))
            problems << QStringLiteral("The code is too close to the round edge.");
    }

    const double logoLimit = 0.22 * n * module + 2 * module + kQrCheckTolerance;
    const double centreX = square.x + square.w / 2;
    const double centreY = square.y + square.h / 2;
    for (std::size_t i = codeAt + 1; i < ops.size(); ++i) {
        const std::optional<QrBox> b = bounds(ops[i]);
        if (!b || !qrCheckOverlaps(*b, square))
            continue;
        const std::string kind = qr_doc::text(ops[i], "t");
        const bool logo = std::abs(b->x + b->w / 2 - centreX) < kQrCheckLogoCentring &&
                          std::abs(b->y + b->h / 2 - centreY) < kQrCheckLogoCentring && b->w <= logoLimit &&
                          b->h <= logoLimit && (kind == "rect" || kind == "img");
        if (!logo) {
            problems << QStringLiteral("Something is drawn over the code.");
            break;
        }
        if (!highest)
            problems << QStringLiteral("A logo in the code needs the highest error correction.");
    }
    return problems;
}

} // namespace harlune
