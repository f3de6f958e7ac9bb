#pragma once

#include <QString>

namespace brenvik {

// How a browser sign-in ended: signed in with a one-time token, refused with a failure code, or given up
// in the browser.
struct OAuthOutcome {
    enum class Kind { signedIn, failed, cancelled };

    Kind kind = Kind::cancelled;
    // The one-time sign-in token (signedIn).
    QString token{};
    // The failure code (failed).
    QString code{};

    static OAuthOutcome signedIn(QString token) { return {Kind::signedIn, std::move(token), {}}; }
    static OAuthOutcome failed(QString code) { return {Kind::failed, {}, std::move(code)}; }
    static OAuthOutcome cancelled() { return {}; }
};

} // namespace brenvik
