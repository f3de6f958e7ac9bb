#pragma once

#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "platform/core/notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace harlune::ui {
class TextController;
}

namespace platform {
class ClockTimers;
}

namespace brenvik {

class CodeKeypadState;

// What the flow opens beside itself; unset ones are the door problem sheet and the door photo picker.
struct HandoverFlowDoors {
    std::function<QCoro::Task<bool>(QPointer<QQuickItem>, std::shared_ptr<Handover>,
                                    harlune::ui::TextController*, QString, std::function<void()>)>
        problemSheet{};
    std::function<QCoro::Task<std::optional<QByteArray>>(QPointer<QQuickItem>, QString)> pickPhoto{};
};

// The driver's hand-over at the customer's door: where, what is left to pay, and the code or doorstep way of
// handing over, with the payment step in its place while money is to be taken. Steps run one at a time;
// once done it shows "Delivered" for `tick` and asks its page to close with true. A page that has gone is
// left alone by the steps still running.
class HandoverFlowState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hand-over opener for one delivery")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString doorLine READ doorLine CONSTANT)
    // The address notes and order notes; empty when there are none.
    Q_PROPERTY(QString doorNotes READ doorNotes CONSTANT)
    // "code" or "doorstep".
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool savingPhoto READ savingPhoto NOTIFY changed)
    Q_PROPERTY(int photosKept READ photosKept NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString paymentText READ paymentText NOTIFY changed)
    Q_PROPERTY(bool settled READ settled NOTIFY changed)
    Q_PROPERTY(bool collecting READ collecting NOTIFY changed)
    Q_PROPERTY(bool hasBill READ hasBill CONSTANT)
    Q_PROPERTY(bool showTakePayment READ showTakePayment NOTIFY changed)
    Q_PROPERTY(bool arrived READ arrived NOTIFY changed)
    Q_PROPERTY(QString photosKeptText READ photosKeptText NOTIFY changed)
    Q_PROPERTY(QString doorstepText READ doorstepText CONSTANT)
    Q_PROPERTY(bool showEarlierPhoto READ showEarlierPhoto NOTIFY changed)
    // The earlier photo decoded; a null image when it cannot be read ("Photo saved." in its place).
    Q_PROPERTY(QImage earlierPhoto READ earlierPhoto CONSTANT)
    Q_PROPERTY(bool earlierPhotoReadable READ earlierPhotoReadable CONSTANT)
    Q_PROPERTY(QString photoButtonText READ photoButtonText NOTIFY changed)
    // Under "Delivered" when a doorstep step has not reached the business yet; empty otherwise.
    Q_PROPERTY(QString doneNote READ doneNote NOTIFY changed)
    // The fixed texts by their English form: arrivePrompt, arrive, customersCode, finish, delivered,
    // problem, takePayment, saving, photoSaved.
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QObject* keypad READ keypadObject CONSTANT)
    Q_PROPERTY(QObject* collectStep READ collectStepObject CONSTANT)
    Q_PROPERTY(QObject* note READ noteObject CONSTANT)

public:
    // How long "Delivered" stays before the page closes.
    static constexpr std::chrono::milliseconds tick{2000};

    // `timers` null: timers of the system clock, owned here.
    HandoverFlowState(HandoverFlow::Request request, QString wording, platform::ClockTimers* timers = nullptr,
                      HandoverFlowDoors doors = {}, QObject* parent = nullptr);
    ~HandoverFlowState() override;

    const QString& wording() const { return _wording; }
    QString title() const;
    QString doorLine() const;
    QString doorNotes() const;
    QString kind() const;
    bool busy() const { return _busy; }
    bool done() const { return _done; }
    bool savingPhoto() const { return _savingPhoto; }
    int photosKept() const { return _photosKept; }
    QString error() const { return _error.value_or(QString()); }
    QString paymentText() const;
    bool settled() const { return _settled; }
    bool collecting() const { return _collecting; }
    bool hasBill() const { return _bill.has_value(); }
    bool showTakePayment() const { return !_collecting && !_settled && _bill.has_value(); }
    bool arrived() const;
    QString photosKeptText() const;
    QString doorstepText() const;
    bool showEarlierPhoto() const;
    const QImage& earlierPhoto() const { return _earlierPhoto; }
    bool earlierPhotoReadable() const { return !_earlierPhoto.isNull(); }
    QString photoButtonText() const;
    QString doneNote() const;
    QVariantMap words() const;
    CodeKeypadState* keypad() const { return _keypad; }
    QObject* keypadObject() const;
    QObject* collectStepObject() const;
    QObject* noteObject() const;
    harlune::ui::TextController* note() const { return _note; }
    const std::shared_ptr<Handover>& handover() const { return _handover; }
    // Whether the done view says the hand-over was not confirmed by the business yet.
    bool pending() const { return _pending; }

    // The page shows the flow in `view`: the sheet and the photo picker open above it.
    Q_INVOKABLE void show(QQuickItem* view);
    // The page has gone: nothing changes afterwards.
    Q_INVOKABLE void hide();
    Q_INVOKABLE void arrive();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void addDoorstepPhoto();
    Q_INVOKABLE void takePayment();
    Q_INVOKABLE void problems();

    // The same actions, awaitable. The code check answers whether the code was accepted.
    QCoro::Task<bool> arriveStep();
    QCoro::Task<bool> code(QString code);
    QCoro::Task<bool> finishStep();
    QCoro::Task<void> doorstepPhoto();
    QCoro::Task<void> openProblems();
    // The take-payment step settled the bill; `label` is the payment's new label.
    void paid(QString label);
    // Runs one hand-over step: false at once while another runs; a failure becomes the error line.
    QCoro::Task<bool> runStep(std::function<QCoro::Task<void>()> action);

signals:
    // The page closes with this answer.
    void closeRequested(bool delivered);

private:
    void showDelivered();
    void applyFailure(const std::exception_ptr& failure);
    void refreshKeypad();
    bool gone() const { return !_shown; }

    QString _wording;
    std::shared_ptr<Handover> _handover;
    Delivery _delivery;
    std::optional<BillToCollect> _bill;
    HandoverFlowDoors _doors;
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<platform::ClockTimers> _ownTimers;
    // The "Delivered" timer; 0 while none runs.
    quint64 _closeTimer = 0;
    harlune::ui::TextController* _note = nullptr;
    CodeKeypadState* _keypad = nullptr;
    QObject* _collectStep = nullptr;
    QPointer<QQuickItem> _view{};
    QImage _earlierPhoto{};
    bool _shown = true;
    bool _busy = false;
    bool _done = false;
    bool _savingPhoto = false;
    bool _pending = false;
    int _photosKept = 0;
    std::optional<QString> _error{};
    QString _payment{};
    bool _settled = false;
    bool _collecting = false;
};

} // namespace brenvik
