/*
 * Encodes text as QR symbols, exports them as PNG and paints them in a Qt Quick item. Both qrPng
 * and QrCodeItem go through qrModules, which returns an image of one pixel per module and keeps
 * finished symbols in a process-wide cache. One mutex guards the cache and the encoding counter. A
 * null image stands for text that could not be encoded, and the users of qrModules check for it
 * before drawing.
 */
#include "brenvik_app/src/views/qr_code.h"

#include <QBuffer>
#include <QCache>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace brenvik {

namespace {

struct QrCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

// Room for the links of a long page of places; an entry is a few kilobytes at most.
constexpr int kKeptCodes = 512;

QMutex& codesLock() {
    static QMutex lock;
    return lock;
}

// Entries are inserted at the default cost of 1, so the limit counts symbols, and the least
// recently used go first. Callers must hold codesLock.
QCache<QString, QImage>& keptCodes() {
    static QCache<QString, QImage> codes(kKeptCodes);
    return codes;
}

int& encodingCount() {
    static int count = 0;
    return count;
}

QImage encodeModules(const QByteArray& bytes, QrLevel level) {
    // Version 0 lets the encoder choose the smallest symbol that fits the data.
    const std::unique_ptr<QRcode, QrCodeFree> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          level == QrLevel::L ? QR_ECLEVEL_L : QR_ECLEVEL_M));
    if (!code)
        return {};
    const int side = code->width;
    QImage symbol(side, side, QImage::Format_RGB32);
    for (int row = 0; row < side; ++row) {
        auto* line = reinterpret_cast<QRgb*>(symbol.scanLine(row));
        // The lowest bit of each encoder byte is the module's colour; the others tell its role.
        for (int column = 0; column < side; ++column)
            line[column] = (code->data[row * side + column] & 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return symbol;
}

} // namespace

QImage qrModules(const QString& text, QrLevel level) {
    const QByteArray bytes = text.toUtf8();
    // The encoder refuses empty data, and no symbol holds more than 2953 bytes.
    if (bytes.isEmpty() || bytes.size() > 2953)
        return {};
    // The level letter in front keeps the two symbols of one text apart: "abc" is kept as "Labc"
    // and "Mabc".
    const QString key = (level == QrLevel::L ? QStringLiteral("L") : QStringLiteral("M")) + text;
    // The lock spans the encoding too, so two threads asking for the same text encode it once. The
    // copy of a kept image is also made under it, before another insert could evict the entry.
    QMutexLocker locked(&codesLock());
    if (const QImage* kept = keptCodes().object(key))
        return *kept;
    ++encodingCount();
    QImage symbol = encodeModules(bytes, level);
    // Failures are not kept: level M holds fewer bytes than the limit above, and such a text is
    // encoded and counted again on each call.
    if (!symbol.isNull())
        keptCodes().insert(key, new QImage(symbol));
    return symbol;
}

int qrEncodings() {
    QMutexLocker locked(&codesLock());
    return encodingCount();
}

QByteArray qrPng(const QString& text, QrLevel level) {
    constexpr int side = 816;
    constexpr int codeSide = 720;
    constexpr int codeAt = 48;
    const QImage symbol = qrModules(text, level);
    if (symbol.isNull())
        return {};
    QImage canvas(side, side, QImage::Format_RGB32);
    // The white margin is 48 pixels on each side: 48 + 720 + 48 = 816.
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the canvas is saved.
        QPainter painter(&canvas);
        // Nearest pixels: every module stays a sharp square.
        painter.drawImage(QRect(codeAt, codeAt, codeSide, codeSide),
                          symbol.scaled(codeSide, codeSide, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "PNG"))
        return {};
    return png;
}

QrCodeItem::QrCodeItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(false);
}

void QrCodeItem::setText(const QString& text) {
    if (text == _text)
        return;
    _text = text;
    encode();
}

void QrCodeItem::setLevel(const QString& level) {
    // Anything but exactly "L" selects level M.
    const QrLevel asked = level == u"L" ? QrLevel::L : QrLevel::M;
    if (asked == _level)
        return;
    _level = asked;
    encode();
}

void QrCodeItem::setQuietZone(qreal quietZone) {
    // qFuzzyCompare is unreliable near zero, so both sides are shifted by 1; a zone of 0 compares
    // as 1 with 1.
    if (qFuzzyCompare(quietZone + 1, _quietZone + 1))
        return;
    _quietZone = quietZone;
    emit changed();
    update();
}

void QrCodeItem::encode() {
    // Reads the members, so the setters must store the new value before calling this.
    _symbol = qrModules(_text, _level);
    emit changed();
    update();
}

void QrCodeItem::paint(QPainter* painter) {
    const QRectF whole(0, 0, width(), height());
    painter->fillRect(whole, Qt::white);
    const QRectF inner = whole.adjusted(_quietZone, _quietZone, -_quietZone, -_quietZone);
    // The white background is already painted here, so empty text or too wide a quiet zone shows a
    // blank white area.
    if (_symbol.isNull() || inner.width() <= 0 || inner.height() <= 0)
        return;
    // Scaled without smoothing, so every module stays a sharp square and neighbours touch.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(inner, _symbol);
}

} // namespace brenvik

#include "moc_qr_code.cpp"
