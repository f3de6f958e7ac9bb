#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariant>

class QQuickItem;

namespace harlune::ui {

// What the line question closed with; the dialog calls give() once when it closes.
class OutboundDialogReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void give(bool connect);
    bool connect() const { return _connect; }
    bool done() const { return _done; }

signals:
    void given();

private:
    bool _connect = false;
    bool _done = false;
};

// Asks, over the window of `context`, whether to connect a phone line before calling: true only for "Connect
// a line"; false for "Keep in queue", Escape, or when no dialog can be shown there.
QCoro::Task<bool> askConnectLine(QQuickItem* context);

} // namespace harlune::ui
