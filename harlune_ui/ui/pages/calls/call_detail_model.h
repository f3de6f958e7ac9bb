#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/calls/calls_logic.h"
#include "platform/json/json.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// One stored call as its detail dialog shows it: title, line and time, the turns, and its actions.
class CallDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showCallDetail")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString meta READ meta CONSTANT)
    Q_PROPERTY(QVariantList turns READ turns CONSTANT)
    Q_PROPERTY(bool canPlay READ canPlay CONSTANT)

public:
    CallDetailModel(AppModel* model, Json row, QObject* parent = nullptr);

    QString title() const { return _title; }
    QString meta() const { return _meta; }
    QVariantList turns() const;
    bool canPlay() const { return _canPlay; }
    const QList<Turn>& turnList() const { return _turns; }

    Q_INVOKABLE void play();
    Q_INVOKABLE void copy();
    // Deletes the call, refreshes, then asks the dialog to close (when it still shows).
    Q_INVOKABLE void remove();

signals:
    void closeRequested();

private:
    QCoro::Task<void> playing();
    QCoro::Task<void> removing();

    QPointer<AppModel> _model;
    Json _row;
    QString _title;
    QString _meta;
    QList<Turn> _turns;
    QString _recording;
    bool _canPlay = false;
};

} // namespace harlune::ui
