#pragma once

#include "brenvik_app/src/modes/mode_controller.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/** @brief The first-run chooser: one card per offered mode, in English; a tap switches at once. */
class ModeChooserModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brenvik::ModeController* controller READ controller WRITE setController NOTIFY changed)
    /** @brief Each offered mode's name, label, description, icon and whether it is highlighted (cloud). */
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    explicit ModeChooserModel(QObject* parent = nullptr);

    ModeController* controller() const { return _controller; }
    void setController(ModeController* controller);
    QVariantList cards() const;

    /** @brief Switches to the mode of that name, without asking. */
    Q_INVOKABLE void choose(const QString& name);

signals:
    void changed();

private:
    QPointer<ModeController> _controller;
};

} // namespace brenvik
