#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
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

// Makes the dialog `source` (a Popup with the property `rtl`) in the overlay of the window of `context` with
// `properties` and the reading direction of the view it was opened from, not yet open; it is a child of the
// window's content, so it never outlives the window. Null (logged) without a shown view or when it does not
// load.
QPointer<QObject> makeOverlayDialog(QQuickItem* context, const QUrl& source, QVariantMap properties);

// Opens the dialog `source` (a Popup with the properties `reply` and `rtl`) in the overlay of the window of
// `context` with `properties`, and completes with what the dialog gave; an invalid value when it could not be
// shown.
QCoro::Task<QVariant> showOverlayDialog(QQuickItem* context, QUrl source, QVariantMap properties);

} // namespace harlune::ui
