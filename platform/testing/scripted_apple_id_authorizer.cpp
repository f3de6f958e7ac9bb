/*
 * Answers sign-in requests from a script: each request is recorded, and the chosen answer decides
 * which outcome its callback gets. Callbacks are posted with a zero timer, so they run from the
 * event loop after the call has returned. With the answer never, the callback is held until
 * complete() supplies an outcome.
 */
#include "platform/testing/scripted_apple_id_authorizer.h"

#include <QTimer>

namespace platform::testing {

namespace {

const QByteArray kNotUtf8("\xff\xfe\x80", 3);

} // namespace

void ScriptedAppleIdAuthorizer::perform(AppleIdRequest request, Done done) {
    requests.append(request);
    if (answer == Answer::never) {
        // One callback is held at a time; a further request replaces it.
        _held = std::move(done);
        return;
    }
    AppleIdOutcome outcome = outcomeFor(request);
    QTimer::singleShot(0, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); });
}

void ScriptedAppleIdAuthorizer::complete(AppleIdOutcome outcome) {
    Done done = std::move(_held);
    // Cleared before use, so a second complete() finds nothing held and does nothing.
    _held = nullptr;
    if (!done)
        return;
    QTimer::singleShot(0, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); });
}

AppleIdCredential ScriptedAppleIdAuthorizer::credentialFor(const AppleIdRequest& request) const {
    AppleIdCredential credential;
    credential.state = request.state;
    // A set tokenFor wins over the fixed token, so the token can depend on the request.
    credential.identityToken = tokenFor ? tokenFor(request) : token;
    credential.authorizationCode = code;
    credential.fullName = fullName;
    return credential;
}

AppleIdOutcome ScriptedAppleIdAuthorizer::outcomeFor(const AppleIdRequest& request) const {
    AppleIdCredential credential = credentialFor(request);
    switch (answer) {
    case Answer::success:
    case Answer::never:
        break;
    case Answer::otherState:
        // A state of "abc" comes back as "abc-other", which never equals the one sent.
        credential.state = request.state + QStringLiteral("-other");
        break;
    case Answer::noState:
        credential.state.reset();
        break;
    case Answer::noToken:
        credential.identityToken.reset();
        break;
    case Answer::noCode:
        credential.authorizationCode.reset();
        break;
    case Answer::badTokenBytes:
        credential.identityToken = kNotUtf8;
        break;
    case Answer::badCodeBytes:
        credential.authorizationCode = kNotUtf8;
        break;
    case Answer::notAppleId:
        credential.appleId = false;
        break;
    case Answer::error:
        // Both error answers drop the credential and carry the same errorCode; only the flag
        // differs.
        return AppleIdError{true, errorCode};
    case Answer::foreignError:
        return AppleIdError{false, errorCode};
    }
    return credential;
}

} // namespace platform::testing
