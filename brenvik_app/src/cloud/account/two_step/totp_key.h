#pragma once

#include "brenvik_app/src/cloud/business_requests.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// An authenticator set-up's secret and otpauth address, held only here while a dialog shows them: never a
// property, never logged. Views draw them through TotpKeyItem; the owner drops them when it closes.
class TotpKey : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the dialogs that set up an authenticator app.")
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

public:
    explicit TotpKey(QObject* parent = nullptr);

    bool ready() const { return _record.has_value(); }
    // C++ readers only (the painter, the owner's tests).
    const std::optional<TotpSetup>& record() const { return _record; }
    void hold(TotpSetup record);
    void drop();

    // Puts the secret on the system clipboard; true when the clipboard holds it afterwards.
    Q_INVOKABLE bool copySecret() const;

Q_SIGNALS:
    void changed();

private:
    std::optional<TotpSetup> _record{};
};

// Draws a held key's QR code ("qr": the otpauth address as a QR symbol, black on white inside `margin`) or
// its secret ("secret": monospaced, left to right).
class TotpKeyItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brenvik::TotpKey* key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QString part READ part WRITE setPart NOTIFY keyChanged)
    Q_PROPERTY(int margin READ margin WRITE setMargin NOTIFY keyChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY keyChanged)
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY keyChanged)
    Q_PROPERTY(qreal letterSpacing READ letterSpacing WRITE setLetterSpacing NOTIFY keyChanged)

public:
    explicit TotpKeyItem(QQuickItem* parent = nullptr);

    TotpKey* key() const { return _key; }
    void setKey(TotpKey* key);
    const QString& part() const { return _part; }
    void setPart(const QString& part);
    int margin() const { return _margin; }
    void setMargin(int margin);
    QColor color() const { return _color; }
    void setColor(const QColor& color);
    qreal pointSize() const { return _pointSize; }
    void setPointSize(qreal size);
    qreal letterSpacing() const { return _letterSpacing; }
    void setLetterSpacing(qreal spacing);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void keyChanged();

private:
    QFont secretFont() const;
    void refresh();

    QPointer<TotpKey> _key{};
    QMetaObject::Connection _keyChanges{};
    QString _part = QStringLiteral("qr");
    int _margin = 8;
    QColor _color = Qt::black;
    qreal _pointSize = 15;
    qreal _letterSpacing = 1.2;
};

// A QR symbol of `text` (its UTF-8 bytes, level M), black modules on white, `side` pixels square with a
// white margin of `margin` pixels; a null image when the text cannot be encoded.
QImage totpQrImage(const QString& text, int side, int margin);

} // namespace brenvik
