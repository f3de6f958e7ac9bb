#pragma once

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

class QQuickItem;

namespace harlune::ui {

// What a dialog closed with. The dialog calls give() once when it closes; the flow that opened it awaits
// given().
class DialogReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void give(const QVariant& value);
    const QVariant& value() const { return _value; }
    bool done() const { return _done; }

signals:
    void given();

private:
    QVariant _value{};
    bool _done = false;
};

// Opens the dialog `source` (a Popup with the properties `reply` and `rtl`) in the overlay of the window of
// `context` with `properties`, and completes with what the dialog gave; an invalid value when it could not be
// shown. The dialog reads in the direction of the view it was opened from.
QCoro::Task<QVariant> showOverlayDialog(QQuickItem* context, QUrl source, QVariantMap properties);

} // namespace harlune::ui
