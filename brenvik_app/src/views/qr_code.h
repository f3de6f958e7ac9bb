#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

enum class QrLevel { L, M };

/**
 * @brief The QR code of `text` (its UTF-8 bytes, byte mode) at the smallest version that holds it at
 * `level`: one pixel per module, dark modules black, no quiet zone. Empty for an empty text or one too long
 * for any version. Encodings are kept per level and text, so a list that draws the same links again
 * encodes none of them twice.
 */
QImage qrModules(const QString& text, QrLevel level);
/** @brief How many texts qrModules has encoded so far (it counts cache misses only). */
int qrEncodings();

/**
 * @brief A PNG of 816 by 816 white pixels with the QR code of `text` at `level` painted 720 by 720 at
 * (48, 48), its modules sharp squares edge to edge; the white border is the quiet zone. Empty for a text that
 * no version holds. Plain image work, so it may run off the UI thread.
 */
QByteArray qrPng(const QString& text, QrLevel level = QrLevel::L);

/**
 * @brief A QR code drawn square: white, with `quietZone` pixels of white on every side around the modules,
 * which fill the rest without gaps or smoothing. `level` is "L" or "M" (anything else reads "M").
 */
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString level READ level WRITE setLevel NOTIFY changed)
    Q_PROPERTY(qreal quietZone READ quietZone WRITE setQuietZone NOTIFY changed)
    /** @brief Modules on one side; 0 when there is no code. */
    Q_PROPERTY(int modules READ modules NOTIFY changed)

public:
    explicit QrCodeItem(QQuickItem* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    QString level() const { return _level == QrLevel::L ? QStringLiteral("L") : QStringLiteral("M"); }
    void setLevel(const QString& level);
    qreal quietZone() const { return _quietZone; }
    void setQuietZone(qreal quietZone);
    int modules() const { return _symbol.width(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    void encode();

    QString _text;
    QrLevel _level = QrLevel::M;
    qreal _quietZone = 0;
    QImage _symbol;
};

} // namespace brenvik
