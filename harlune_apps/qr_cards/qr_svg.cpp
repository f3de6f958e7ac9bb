/*
 * Encodes a text as a QR symbol and writes its dark modules as one SVG path on a white square.
 */
#include "harlune_apps/qr_cards/qr_svg.h"

#include "harlune_apps/qr_cards/qr_symbol.h"

namespace harlune {

QString qrSvg(const QString& text) {
    const QrSymbol symbol = QrSymbol::encode(text, 'M');
    const int n = symbol.n();
    QString path;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            if (symbol.dark(row, column))
                path += QStringLiteral("M%1 %2h1v1h-1z").arg(column + 4).arg(row + 4);
        }
    }
    // The side adds four quiet modules at both ends, matching the path's offset of 4: a symbol of
    // 21 modules gives a viewBox of 29.
    const QString side = QString::number(n + 8);
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ") + side +
           QLatin1Char(' ') + side + QStringLiteral("\" shape-rendering=\"crispEdges\"><rect width=\"") +
           side + QStringLiteral("\" height=\"") + side +
           QStringLiteral("\" fill=\"#fff\"/><path fill=\"#000\" d=\"") + path + QStringLiteral("\"/></svg>");
}

} // namespace harlune
