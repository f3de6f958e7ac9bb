#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <coroutine>

class QQuickItem;

namespace harlune::ui {

// What a dialog closed with. The dialog calls give() once when it closes; the flow that opened it awaits
// answer().
class DialogReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DialogReply() override;

    Q_INVOKABLE void give(const QVariant& value);
    const QVariant& value() const { return _value; }
    bool done() const { return _done; }

    // Awaits the answer: resumes on a later turn of the event loop after give(), never inside the dialog's
    // own code. A reply destroyed first (its dialog or window went while it was open) resumes its waiter at
    // once with platform::CancelledError, so the flow that opened it unwinds instead of staying suspended.
    class Answer {
    public:
        explicit Answer(DialogReply* reply)
            : _reply(reply) {}
        bool await_ready() const noexcept { return !_reply || _reply->_done; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept;
        QVariant await_resume() const;

    private:
        friend class DialogReply;
        DialogReply* _reply = nullptr;
        std::coroutine_handle<> _waiter{};
    };
    Answer answer() { return Answer(this); }

signals:
    void given();

private:
    void resumeWaiter();

    QVariant _value{};
    bool _done = false;
    Answer* _waiting = nullptr;
};

// Makes the dialog `source` (a Popup with the property `rtl`) in the overlay of the window of `context` with
// `properties` and the reading direction of the view it was opened from, not yet open; it is a child of the
// window's content, so it never outlives the window. Null (logged) without a shown view or when it does not
// load.
QPointer<QObject> makeOverlayDialog(QQuickItem* context, const QUrl& source, QVariantMap properties);

// Opens the dialog `source` (a Popup with the properties `reply` and `rtl`) in the overlay of the window of
// `context` with `properties`, and completes with what the dialog gave; an invalid value when it could not be
// shown. When the dialog goes unanswered (its window closed) it throws platform::CancelledError. `owned`, an
// object the dialog binds to that nothing else owns, becomes the dialog's and goes with it: after the flow
// has read it from the answer, or with the window.
QCoro::Task<QVariant> showOverlayDialog(QQuickItem* context, QUrl source, QVariantMap properties,
                                        QObject* owned = nullptr);

} // namespace harlune::ui
