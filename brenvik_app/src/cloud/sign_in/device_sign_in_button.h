#pragma once

#include "brenvik_app/src/cloud/sign_in/device_sign_in_view.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace brenvik {

// The sign-in screen's button that signs in with device sign-in: once by itself after the view's first
// frame (a passkey is then offered quietly, and the button stays pressable), and again on every press. A
// press during that quiet passkey attempt cancels it and starts an explicit one. An attempt that ends
// without a session leaves the one failure sentence under the button, unless the person signed in another
// way meanwhile.
class DeviceSignInButtonState : public DeviceSignInView {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeviceSignInButtonState)
    // A remembered account is set up on this device: the button shows.
    Q_PROPERTY(bool buttonShown READ buttonShown NOTIFY changed)
    // The running attempt is the quiet automatic passkey attempt.
    Q_PROPERTY(bool waitingForPasskey READ waitingForPasskey NOTIFY changed)
    // The automatic attempt waits for the view's first frame.
    Q_PROPERTY(bool startPending READ startPending NOTIFY changed)

public:
    using SignInHandler = std::function<QCoro::Task<void>(SignedIn)>;

    explicit DeviceSignInButtonState(QObject* parent = nullptr);
    // Cancels a running attempt.
    ~DeviceSignInButtonState() override;

    // Where a SignedIn goes; followed sessions set their own (CloudSession's sign-in completion).
    void setSignInHandler(SignInHandler handler) { _onSignedIn = std::move(handler); }

    bool buttonShown() const;
    bool waitingForPasskey() const { return _waitingForPasskey; }
    bool startPending() const { return _startPending; }

    // The view drew its first frame: the automatic attempt starts.
    Q_INVOKABLE void frameShown();
    // A press.
    Q_INVOKABLE void press();

    QCoro::Task<void> _run(bool automatic = false);
    QCoro::Task<void> _explicit();

protected:
    void begin() override;
    void sessionFollowed(CloudSession* session) override;
    void disposing() override;

private:
    // One attempt of _run, awaited by a press that cancelled it.
    struct Attempt;
    // Starts _run and keeps it as the running attempt.
    void startRun(bool automatic);
    static QCoro::Task<void> runToEnd(QCoro::Task<void> run, std::shared_ptr<Attempt> attempt);

    SignInHandler _onSignedIn{};
    bool _waitingForPasskey = false;
    bool _startPending = false;
    // A press waits for the cancelled attempt to end.
    bool _pressWaiting = false;
    std::shared_ptr<Attempt> _running{};
};

} // namespace brenvik
