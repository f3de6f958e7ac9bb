#include "brenvik_app/src/cloud/account/two_step/totp_key.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace brenvik {

TotpKey::TotpKey(QObject* parent)
    : QObject(parent) {}

void TotpKey::hold(TotpSetup record) {
    _record = std::move(record);
    Q_EMIT changed();
}

void TotpKey::drop() {
    if (!_record)
        return;
    _record.reset();
    Q_EMIT changed();
}

bool TotpKey::copySecret() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!_record || !clipboard)
        return false;
    clipboard->setText(_record->secret);
    return clipboard->text() == _record->secret;
}

QImage totpQrImage(const QString& text, int side, int margin) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || side <= 2 * margin)
        return {};
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int modules = code->width;
    // Whole pixels per module keep the symbol crisp; what is left widens the white margin.
    const int unit = std::max(1, (side - 2 * margin) / modules);
    const int offset = (side - unit * modules) / 2;
    QPainter painter(&image);
    for (int row = 0; row < modules; ++row) {
        for (int column = 0; column < modules; ++column) {
            if (code->data[row * modules + column] & 1)
                painter.fillRect(offset + column * unit, offset + row * unit, unit, unit, Qt::black);
        }
    }
    return image;
}

TotpKeyItem::TotpKeyItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {}

void TotpKeyItem::setKey(TotpKey* key) {
    if (key == _key)
        return;
    disconnect(_keyChanges);
    _key = key;
    if (key)
        _keyChanges = connect(key, &TotpKey::changed, this, &TotpKeyItem::refresh);
    refresh();
}

void TotpKeyItem::setPart(const QString& part) {
    if (part == _part)
        return;
    _part = part;
    refresh();
}

void TotpKeyItem::setMargin(int margin) {
    if (margin == _margin)
        return;
    _margin = margin;
    refresh();
}

void TotpKeyItem::setColor(const QColor& color) {
    if (color == _color)
        return;
    _color = color;
    refresh();
}

void TotpKeyItem::setPointSize(qreal size) {
    if (qFuzzyCompare(size, _pointSize))
        return;
    _pointSize = size;
    refresh();
}

void TotpKeyItem::setLetterSpacing(qreal spacing) {
    if (qFuzzyCompare(spacing, _letterSpacing))
        return;
    _letterSpacing = spacing;
    refresh();
}

QFont TotpKeyItem::secretFont() const {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(_pointSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, _letterSpacing);
    return font;
}

void TotpKeyItem::refresh() {
    if (_part == u"secret") {
        const QString text = _key && _key->record() ? _key->record()->secret : QString();
        const QFontMetricsF metrics(secretFont());
        setImplicitWidth(metrics.horizontalAdvance(text));
        setImplicitHeight(metrics.height());
    }
    Q_EMIT keyChanged();
    update();
}

void TotpKeyItem::paint(QPainter* painter) {
    if (!_key || !_key->record())
        return;
    if (_part == u"secret") {
        painter->setFont(secretFont());
        painter->setPen(_color);
        painter->drawText(boundingRect(), Qt::AlignLeft | Qt::AlignVCenter, _key->record()->secret);
        return;
    }
    const int side = int(std::min(width(), height()));
    const QImage image = totpQrImage(_key->record()->uri, side, _margin);
    if (!image.isNull())
        painter->drawImage(QPointF((width() - side) / 2, (height() - side) / 2), image);
}

} // namespace brenvik
