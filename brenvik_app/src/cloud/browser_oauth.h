#pragma once

#include "brenvik_app/src/cloud/oauth_vault.h"

#include "platform/async/wakeup.h"
#include "platform/desktop/url_opener.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace platform {
class Clock;
class SecureStore;
} // namespace platform

namespace brenvik {

// The one-time sign-in token of a browser return the app completes itself: "oauth:" + "app:" + code + ":" +
// verifier.
QString oauthAppToken(const QString& code, const QString& verifier);

// The receiver of a browser sign-in that comes back as the app link "brenvik-business://signed-in?code=...":
// it pairs the code with the verifier of the pending sign-in kept in the secure store and answers the
// token, or hands it to the sign-in of this run that waits for it. One per process; its handlings run
// strictly one after another in arrival order, so two links cannot both use one record.
class BrowserOAuth {
public:
    // A sign-in of this run waiting for its token: finished once, later finishes change nothing.
    class Waiter {
    public:
        bool finished() const { return _value.has_value(); }
        void finish(std::optional<QString> token);
        // Completes once finished. One waiter at a time; the Waiter must outlive the wait.
        QCoro::Task<std::optional<QString>> result();

    private:
        std::optional<std::optional<QString>> _value{};
        platform::Wakeup _wake{};
    };

    // `open` empty: the desktop's default browser.
    BrowserOAuth(std::shared_ptr<platform::SecureStore> secrets, const platform::Clock& clock,
                 platform::UrlOpener open = {});

    // The process's receiver: no secure store (nothing is pending) and the system clock until the
    // application root hands over its own with use().
    static BrowserOAuth& instance();

    // Where the pending record is kept and what time it is measured on; handlings already under way keep
    // what they started with.
    void use(std::shared_ptr<platform::SecureStore> secrets, const platform::Clock& clock);

    const OAuthVault& vault() const { return _vault; }
    const platform::Clock& clock() const { return *_clock; }
    // Opens a link in the external browser; false when none could be started.
    const platform::UrlOpener& open() const { return _open; }

    // Present only while a sign-in of this run waits for its link.
    std::shared_ptr<Waiter> waiting{};

    // The token of a browser return link, none for any other link, a record that is missing, expired,
    // started against another API base or a code that is not 1 to 2048 characters. Waits for the
    // handlings before it; their failures are not its own. Fails with SecureStoreError.
    QCoro::Task<std::optional<QString>> handle(QUrl link, QUrl apiBase);

private:
    struct Turn {
        bool done = false;
        platform::Wakeup wake{};
    };
    QCoro::Task<std::optional<QString>> tokenOf(QUrl link, QUrl apiBase, OAuthVault vault,
                                                const platform::Clock* clock);

    OAuthVault _vault;
    const platform::Clock* _clock = nullptr;
    platform::UrlOpener _open{};
    // The last handling started; the next one waits for it.
    std::shared_ptr<Turn> _tail{};
};

} // namespace brenvik
