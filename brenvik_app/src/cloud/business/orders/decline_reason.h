#pragma once

#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

// The decline reason dialog's state: the reason field and whether Decline may be pressed. It answers once,
// through answered(), and only when Decline is allowed.
class DeclineReasonState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeclineReasonState)
    QML_UNCREATABLE("made by askDeclineReason")
    Q_PROPERTY(harlune::ui::TextController* reason READ reason CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(bool required READ required CONSTANT)
    Q_PROPERTY(QString reasonLabel READ reasonLabel CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString declineLabel READ declineLabel CONSTANT)
    Q_PROPERTY(bool canDecline READ canDecline NOTIFY changed)

public:
    DeclineReasonState(QString text, bool required, QString title, QString wording,
                       QObject* parent = nullptr);

    harlune::ui::TextController* reason() { return &_reason; }
    const QString& title() const { return _title; }
    const QString& text() const { return _text; }
    const QString& wording() const { return _wording; }
    bool required() const { return _required; }
    QString reasonLabel() const;
    QString hint() const;
    QString cancelLabel() const;
    QString declineLabel() const;
    // A reason is needed only when required, and spaces are no reason.
    bool canDecline() const;

    // Decline: keeps the trimmed reason and answers, when allowed.
    Q_INVOKABLE void decline();
    // The trimmed reason after Decline; none until then.
    const std::optional<QString>& result() const { return _result; }

signals:
    void answered();

private:
    QString _text;
    bool _required = false;
    QString _title;
    QString _wording;
    harlune::ui::TextController _reason;
    std::optional<QString> _result{};
};

// Asks why an order or booking is declined, over the window of `context`, in its wording: the trimmed
// reason after Decline (possibly empty when `booking` is false, as a booking needs a reason), none after
// Cancel, a dismissal or without a shown view.
QCoro::Task<std::optional<QString>> askDeclineReason(QQuickItem* context, QString text, bool booking,
                                                     QString title);

} // namespace brenvik
