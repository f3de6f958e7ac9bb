#pragma once

#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief The state of a Lamp: a one-second clock that makes a ringing lamp blink. */
class LampClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The lamp's state name: "on", "ring", "off" or "err". */
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY stateChanged)
    Q_PROPERTY(bool blinking READ blinking NOTIFY stateChanged)
    /** @brief 1 in the first half of every second, 0.3 in the second, while blinking; else 1. */
    Q_PROPERTY(qreal opacity READ opacity NOTIFY opacityChanged)

public:
    explicit LampClock(QObject* parent = nullptr);

    QString state() const { return _state; }
    void setState(const QString& state);
    bool reducedMotion() const { return _reducedMotion; }
    void setReducedMotion(bool reduced);
    bool blinking() const;
    qreal opacity() const { return _opacity; }

Q_SIGNALS:
    void stateChanged();
    void opacityChanged();

private:
    void update();
    void setOpacity(qreal opacity);

    QString _state{QStringLiteral("off")};
    bool _reducedMotion{false};
    qreal _opacity{1};
    QVariantAnimation _clock{};
};

} // namespace harlune::ui
