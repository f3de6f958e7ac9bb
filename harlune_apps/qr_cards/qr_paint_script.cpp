#include "harlune_apps/qr_cards/qr_paint_script.h"

#include <QFile>

namespace harlune {

QByteArray qrPaintScript() {
    QFile file(QStringLiteral(":/harlune_qr_cards/qr-paint.js"));
    // The script is compiled into the library; failing to open it is a broken build.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the resource :/harlune_qr_cards/qr-paint.js is missing");
    return file.readAll();
}

} // namespace harlune
