#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace brenvik {

class ClaimThread;

// "Add photo" of a claim thread: the shared photo picker over the view, then the thread's own check of the
// picture. One pick at a time; a thread or view that went while the picker was open gets nothing.
class ClaimPhotoPick : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ClaimPhotoPick(QObject* parent = nullptr)
        : QObject(parent) {}

    bool busy() const { return _busy; }

    // `thread` is the ClaimThread the picture is for; anything else is ignored.
    Q_INVOKABLE void pick(QQuickItem* context, QObject* thread);
    QCoro::Task<void> pickFor(QPointer<QQuickItem> context, QPointer<ClaimThread> thread);

signals:
    void busyChanged();

private:
    void setBusy(bool busy);

    bool _busy = false;
};

} // namespace brenvik
