#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

class AppModel;
class CallMonitor;

// The buttons and status under one live call, drawn from the model's call monitor; every press goes to the
// monitor (or, for a ringing call handed to the AI, to the model), which shows its own failures.
class CallControlsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString room READ room WRITE setRoom NOTIFY roomChanged)
    // Each a map: type, label, action, kind, icon, enabled (see ControlItem).
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    // Five flags, the meter's bars from the lowest.
    Q_PROPERTY(QVariantList litBars READ litBars NOTIFY changed)
public:
    using QObject::QObject;

    QObject* model() const;
    void setModel(QObject* model);
    QString room() const { return _room; }
    void setRoom(const QString& room);
    QVariantList items() const { return _items; }
    bool muted() const { return _muted; }
    QVariantList litBars() const { return _lit; }

    Q_INVOKABLE void press(const QString& action);
    Q_INVOKABLE static double barHeight(int bar);

signals:
    void modelChanged();
    void roomChanged();
    void changed();

private:
    void redraw();

    QPointer<AppModel> _model;
    QPointer<CallMonitor> _monitor;
    QMetaObject::Connection _modelWatch;
    QMetaObject::Connection _monitorWatch;
    QString _room;
    QVariantList _items;
    QVariantList _lit;
    bool _muted = false;
    bool _ringing = false;
    bool _asCaller = false;
};

} // namespace harlune::ui
