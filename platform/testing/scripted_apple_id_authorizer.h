#pragma once

#include "platform/desktop/apple_id_authorizer.h"

#include <QList>

namespace platform::testing {

// A Sign in with Apple that answers as the test scripted it, on the event loop after `perform` returns,
// and keeps every request it was given.
class ScriptedAppleIdAuthorizer : public AppleIdAuthorizer {
public:
    enum class Answer {
        // A credential carrying the request's state, `token`, `code` and `fullName`.
        success,
        // As success, with another state.
        otherState,
        // As success, without any state.
        noState,
        noToken,
        noCode,
        // As success, with a token that is not UTF-8.
        badTokenBytes,
        badCodeBytes,
        // A credential of another kind.
        notAppleId,
        // An authorization error with `errorCode`.
        error,
        // An error from outside the authorization service.
        foreignError,
        // Nothing until the test calls `complete`.
        never,
    };

    void perform(AppleIdRequest request, Done done) override;

    // Ends the last request held by `never` with `outcome`, on the event loop.
    void complete(AppleIdOutcome outcome);
    // The credential `success` answers for `request`.
    AppleIdCredential credentialFor(const AppleIdRequest& request) const;

    Answer answer = Answer::success;
    QByteArray token = "header.payload.signature";
    // When set, the token for each request instead (one that carries its nonce, say).
    std::function<QByteArray(const AppleIdRequest&)> tokenFor;
    QByteArray code = "c0de";
    std::optional<QString> fullName;
    int errorCode = AppleIdError::canceledCode;
    QList<AppleIdRequest> requests;

private:
    AppleIdOutcome outcomeFor(const AppleIdRequest& request) const;

    Done _held;
};

} // namespace platform::testing
