#pragma once

// A scripted native Tap to Pay side on one channel, in place of a phone's card terminal: it records every
// call the app makes, answers "requirements" and "cancel" as told, and runs "pay" as a script: it asks the
// app for "connectionToken" a number of times (recording the tokens or the error messages it got back),
// then answers as told, or holds the payment until the test finishes it.

#include "brenvik_app/src/cloud/pay_in_person/native_tap_to_pay.h"
#include "platform/async/start_guarded.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace brenvik::tap_to_pay_testing {

class ScriptedTapToPayNative {
public:
    struct State {
        QString channel{};
        platform::MethodChannels* nativeSide = nullptr;
        platform::MethodChannels* appSide = nullptr;

        // Told by the test.
        // The answer to "requirements": null (ready), a text, or an error answer.
        platform::MethodAnswer requirementsAnswer = platform::MethodAnswer::success();
        platform::MethodAnswer cancelAnswer = platform::MethodAnswer::success();
        // How many "connectionToken" calls one payment makes before it answers.
        int tokenAsks = 0;
        // The answer to "pay"; none holds the payment until finishPay.
        std::optional<platform::MethodAnswer> payAnswer = platform::MethodAnswer::success();

        // Seen.
        QStringList methods{};
        QVariantMap payArguments{};
        // The tokens the app gave, then "error:" + code + ":" + message for each refusal.
        QStringList tokens{};
        std::shared_ptr<PendingMethodAnswer> heldPay{};
    };

    ScriptedTapToPayNative(QString channel, platform::MethodChannels& nativeSide,
                           platform::MethodChannels& appSide)
        : _state(std::make_shared<State>()) {
        _state->channel = std::move(channel);
        _state->nativeSide = &nativeSide;
        _state->appSide = &appSide;
        nativeSide.setHandler(_state->channel, [state = _state](const platform::MethodCall& call) {
            return answer(state, call);
        });
    }
    ~ScriptedTapToPayNative() { _state->nativeSide->removeHandler(_state->channel); }
    ScriptedTapToPayNative(const ScriptedTapToPayNative&) = delete;
    ScriptedTapToPayNative& operator=(const ScriptedTapToPayNative&) = delete;

    State& state() { return *_state; }
    bool payHeld() const { return _state->heldPay && !_state->heldPay->isSettled(); }
    // Answers the held payment.
    void finishPay(platform::MethodAnswer outcome) {
        if (_state->heldPay)
            _state->heldPay->settle(std::move(outcome));
    }

private:
    static platform::MethodAnswer answer(const std::shared_ptr<State>& state,
                                         const platform::MethodCall& call) {
        state->methods.append(call.method);
        if (call.method == u"requirements")
            return state->requirementsAnswer;
        if (call.method == u"cancel")
            return state->cancelAnswer;
        if (call.method != u"pay")
            return platform::MethodAnswer::notImplemented();
        state->payArguments = call.arguments.toMap();
        auto pending = std::make_shared<PendingMethodAnswer>();
        state->heldPay = pending;
        platform::startGuarded(nullptr, runPay(state, pending));
        return platform::MethodAnswer::success(PendingMethodAnswer::carry(pending));
    }

    static QCoro::Task<void> runPay(std::shared_ptr<State> state,
                                    std::shared_ptr<PendingMethodAnswer> pending) {
        for (int ask = 0; ask < state->tokenAsks; ++ask) {
            try {
                const QVariant token = co_await invokeChannelMethod(*state->appSide, state->channel,
                                                                    QStringLiteral("connectionToken"));
                state->tokens.append(token.toString());
            } catch (const platform::PlatformException& error) {
                state->tokens.append(QStringLiteral("error:") + error.code() + u':' + error.message());
            }
        }
        if (state->payAnswer)
            pending->settle(*state->payAnswer);
    }

    std::shared_ptr<State> _state;
};

} // namespace brenvik::tap_to_pay_testing
