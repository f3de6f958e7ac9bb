#pragma once

#include "harlune_ui/ui/pages/calls/call_controls_model.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The controls of one live call on the business's calls list: the engine UI's controls of the room, from
// the model's call monitor and its mode, in the wording; a pending caller-role switch shows as a text.
// Presses go to the monitor (or, for a ringing call handed to the AI, to the model).
class BusinessCallControls : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusinessCallControlsState)
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QString room READ room WRITE setRoom NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Each a map: type ("button", "text", "spinner", "level", "status", "notice"), label, action, kind, icon,
    // enabled.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    // Five flags, the meter's bars from the lowest.
    Q_PROPERTY(QVariantList litBars READ litBars NOTIFY changed)
    Q_PROPERTY(QString levelLabel READ levelLabel NOTIFY changed)

public:
    explicit BusinessCallControls(QObject* parent = nullptr);

    QObject* model() const { return _controls.model(); }
    void setModel(QObject* model) { _controls.setModel(model); }
    QString room() const { return _controls.room(); }
    void setRoom(const QString& room) { _controls.setRoom(room); }
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QVariantList& items() const { return _items; }
    bool muted() const { return _controls.muted(); }
    QVariantList litBars() const { return _controls.litBars(); }
    QString levelLabel() const;

    Q_INVOKABLE void press(const QString& action);
    Q_INVOKABLE static double barHeight(int bar);

signals:
    void changed();

private:
    void redraw();

    harlune::ui::CallControlsModel _controls;
    QString _wording = QStringLiteral("en");
    QVariantList _items;
};

// A control's label in the wording: fixed labels by their English form; "On the call as <name> · microphone
// on" keeps the name.
QString controlLabel(const QString& wording, const QString& label);

} // namespace brenvik
