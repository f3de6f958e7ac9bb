#pragma once

#include "brenvik_app/src/cloud/device_facilities.h"
#include "brenvik_app/src/cloud/tokens.h"
#include "brenvik_app/src/prefs.h"

#include "platform/async/clock_timers.h"
#include "platform/core/notifier.h"
#include "platform/secure/secure_store.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace brenvik {

class AccountStore;
class ControlApi;
class DeviceSignIn;
class StoredSignIn;
class TokenSaveChain;
struct Account;
// One run (a renewal, a restore) that several callers wait for; defined beside Auth.
class AuthRun;

// Keeps the signed-in person's tokens for the cloud API: stores them in the secure storage so the sign-in
// survives a restart, renews the access token before it expires with one renewal shared by every caller,
// adopts tokens another running instance stored meanwhile, ends the session when the cloud refuses the
// refresh token, and signs out. Listeners hear two transitions only: signed in and signed out.
class Auth : public platform::Notifier {
    Q_OBJECT
    // True while the current sign-in could not be written to the secure storage: it is good for this run
    // only. The sign-in screen says so.
    Q_PROPERTY(bool signInNotKept READ signInNotKept NOTIFY signInNotKeptChanged)

public:
    static constexpr std::chrono::seconds renewBefore{60};
    static constexpr std::chrono::seconds renewOnUseWithin{30};
    static constexpr std::chrono::seconds retryAfter{20};
    static constexpr std::chrono::seconds pushUnregisterLimit{5};

    // The sentence for the sign-in screen after the cloud refused the refresh token.
    static QString sessionEndedMessage();

    // Attaches itself to `api` (its token source and renewal). `api`, `clock` and `timers` must outlive
    // the keeper; `secrets` holds the stored sign-in and the saved accounts' vault entries. `devices` are
    // the passkey authenticator and biometric check of device sign-in (null members: the system's).
    Auth(ControlApi& api, Prefs prefs, std::shared_ptr<platform::SecureStore> secrets,
         const platform::Clock& clock, platform::ClockTimers& timers, DeviceFacilities devices = {},
         QObject* parent = nullptr);
    ~Auth() override;

    ControlApi& api() const { return _api; }
    const Prefs& prefs() const { return _prefs; }
    AccountStore& accounts() const { return *_accounts; }
    DeviceSignIn& deviceSignIn() const { return *_deviceSignIn; }
    // The platform facilities this device was started with.
    const DeviceFacilities& devices() const;

    // Read by push registration to notice a change of account while it waits.
    int accountCounter = 0;
    // Installed by push registration; run (at most 5 s) on sign-out.
    std::function<QCoro::Task<void>()> pushUnregister;
    // Told by accountSignedIn, after the keeper's own steps.
    std::function<void(const Account&)> onAccountSignedIn;

    // None: signed out.
    const std::optional<Tokens>& tokens() const { return _tokens; }
    // Why the session ended, for the sign-in screen.
    const std::optional<QString>& endedMessage() const { return _endedMessage; }
    // Advanced by every setTokens and clearTokens.
    int generation() const { return _generation; }
    bool signInNotKept() const { return _signInNotKept; }
    // The automatic renewal is pending.
    bool renewalScheduled() const;

    // Adopts new tokens; the task ends when they are stored. A failing secure storage does not fail it: the
    // sign-in then holds for this run only (signInNotKept).
    QCoro::Task<void> setTokens(Tokens tokens);
    // One renewal at a time, shared by every caller; true when valid tokens are in place afterwards.
    QCoro::Task<bool> renew();
    // The access token for a request, renewed first in its last 30 s; none when signed out.
    QCoro::Task<std::optional<QString>> freshAccessToken();
    // Start-up: signs in with the stored sign-in, once at a time; nothing when tokens are present.
    QCoro::Task<void> restore();
    // Forgets the tokens, the stored sign-in and the current workspace.
    QCoro::Task<void> clearTokens(std::optional<QString> ended = std::nullopt);
    // Signs out of the cloud on this device; completes locally when the cloud cannot be reached.
    QCoro::Task<void> signOut();
    // The signed-in account is known (every sign-in and restore reports it here). While a session is held it
    // becomes the saved account in use, in the background (a failure is logged and dropped), and the device
    // sign-in user is that account when device sign-in is set up for it, else nobody. Then
    // onAccountSignedIn is told.
    void accountSignedIn(const Account& account);

    // Changes of saved account. The session in use is parked: push stopped (5 s at most), its refresh
    // token kept for the account in the saved accounts' vault, the session forgotten as clearTokens does
    // but with the customer refresh token and the tenant left alone. Nothing without a session.
    QCoro::Task<void> park();
    // Makes the parked session of a saved account the one in use, parking the session of another account
    // held now; false when nothing is parked for it. A refusal of the parked token (401, 403) marks the
    // account signed out, kept in the list, and is thrown on; other failures are thrown on unchanged.
    QCoro::Task<bool> activate(QString id);
    // The refresh token of the session in use, once a running renewal ended: the stored one when another
    // running copy stored a newer one, else the one held; none without a session.
    QCoro::Task<std::optional<QString>> currentRefreshToken();
    // Stops the timers and notifications; pending tasks still complete.
    void dispose();

signals:
    void signInNotKeptChanged();

private:
    QCoro::Task<void> renewNow(std::shared_ptr<AuthRun> run);
    QCoro::Task<void> restoreNow(std::shared_ptr<AuthRun> run);
    QCoro::Task<bool> renewSteps();
    QCoro::Task<void> restoreSteps();
    // ControlApi::refresh, once more with a newer stored refresh token after a 401 or 403 when the tokens
    // did not change meanwhile.
    QCoro::Task<Tokens> refreshOnceMore(QString refreshToken, int generation);
    // Chains the save behind the earlier ones; failures are logged and reported through signInNotKept.
    QCoro::Task<void> saveTokens(std::optional<Tokens> tokens, int generation);
    // The stored refresh token; a secure storage that cannot be read counts as holding none.
    QCoro::Task<std::optional<QString>> storedRefreshToken();
    QCoro::Task<void> endSession(std::optional<QString> ended);
    // `during` completes the log line of a failure or time-out ("while signing out").
    QCoro::Task<void> runPushUnregister(QString during);
    // clearTokens' forgetting of the session itself, without the customer token and the tenant.
    QCoro::Task<void> forgetHeldTokens(std::optional<QString> ended);
    // Stops push for the session held now and keeps its refresh token for the active saved account.
    QCoro::Task<void> parkHeld();
    bool isNewerStored(const std::optional<QString>& stored, const QString& held) const;
    void rememberSpent(const QString& refreshToken);
    static QByteArray spentTokenDigest(const QString& refreshToken);
    void scheduleRenewal(std::chrono::milliseconds after);
    void cancelRenewal();
    void setSignInNotKept(bool notKept);
    QDateTime now() const;

    ControlApi& _api;
    Prefs _prefs;
    const platform::Clock& _clock;
    platform::ClockTimers& _timers;
    // Shared with the tasks under way, which may outlive the keeper.
    std::shared_ptr<AccountStore> _accounts;
    std::shared_ptr<DeviceSignIn> _deviceSignIn;
    std::shared_ptr<StoredSignIn> _stored;
    std::unique_ptr<TokenSaveChain> _saving;
    std::optional<Tokens> _tokens;
    std::optional<platform::ClockTimers::Id> _renewTimer;
    std::shared_ptr<AuthRun> _renewing;
    std::shared_ptr<AuthRun> _restoring;
    bool _disposed = false;
    int _generation = 0;
    std::optional<QString> _endedMessage;
    bool _signInNotKept = false;
    // The refresh tokens this keeper has held and replaced, newest last: never mistaken for another
    // instance's newer one.
    static constexpr qsizetype spentTokensKept = 16;
    QList<QByteArray> _spentRefreshTokens;
};

} // namespace brenvik
