/*
 * Keeps an authenticator's secret and address in memory and paints them, either as a QR symbol or
 * as text. Filling or emptying the key emits changed, which an attached item answers by refreshing
 * itself. Each paint reads the record again and builds the picture from it, so an emptied key
 * leaves nothing to draw.
 */
#include "brenvik_app/src/cloud/account/two_step/totp_key.h"

#include "brenvik_app/src/views/qr_code.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <memory>

namespace brenvik {

TotpKey::TotpKey(QObject* parent)
    : QObject(parent) {}

void TotpKey::hold(TotpSetup record) {
    _record = std::move(record);
    Q_EMIT changed();
}

void TotpKey::drop() {
    // Only a key that held something emits, so dropping twice is silent the second time.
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
    // setText reports no result, so reading the text back is the only way to learn whether the
    // clipboard took it.
    return clipboard->text() == _record->secret;
}

QImage totpQrImage(const QString& text, int side, int margin) {
    const QImage symbol = qrModules(text, QrLevel::M);
    // The margins must leave at least one pixel: with a margin of 8, a side of 16 gives a null
    // image and 17 goes on.
    if (symbol.isNull() || side <= 2 * margin)
        return {};
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int modules = symbol.width();
    // Whole pixels per module keep the symbol crisp; what is left widens the white margin.
    const int unit = std::max(1, (side - 2 * margin) / modules);
    // With side 200, margin 8 and a symbol 33 modules wide, unit is 184 / 33 = 5, the symbol
    // covers 165 pixels and starts at 17.
    const int offset = (side - unit * modules) / 2;
    QPainter painter(&image);
    painter.drawImage(QRect(offset, offset, unit * modules, unit * modules), symbol);
    return image;
}

TotpKeyItem::TotpKeyItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {}

void TotpKeyItem::setKey(TotpKey* key) {
    if (key == _key)
        return;
    // Without this a replaced key would go on refreshing the item. On the first call the handle is
    // empty and nothing is disconnected.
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

// Every setter ends here, as does the key's own changed signal. All the item's properties share
// keyChanged as their notifier, so one emit updates bindings on any of them.
void TotpKeyItem::refresh() {
    if (_part == u"secret") {
        const QString text = _key && _key->record() ? _key->record()->secret : QString();
        // Measured with the same font that paint uses, so the implicit size fits the drawn secret.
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
    // Centres the square along the longer side: an item of 300 by 200 draws a 200 pixel image at x
    // 50, y 0.
    if (!image.isNull())
        painter->drawImage(QPointF((width() - side) / 2, (height() - side) / 2), image);
}

} // namespace brenvik

#include "moc_totp_key.cpp"
