#pragma once

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/invitations.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/sign_in_completion.h"
#include "brenvik_app/src/cloud/step_up_settings.h"
#include "brenvik_app/src/cloud/team_scope.h"
#include "brenvik_app/src/prefs.h"

#include "platform/core/notifier.h"
#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace platform::http {
class HttpClient;
}

namespace brenvik {

class Auth;
class RemoteModel;
// One step-up prompt that every demand made while it is open waits for.
class StepUpRun;

// The session moved on (reset, signed out, disposed) while an operation waited: "Session changed".
class SessionStateError : public platform::UserError {
public:
    SessionStateError()
        : platform::UserError(QStringLiteral("Session changed")) {}
};

// Where the cloud side stands; the root view shows one screen per stage.
enum class CloudStage {
    restoring,
    signedOut,
    signupEmail,
    workspace,
    joinInvite,
    businessInvite,
    addBusiness,
    plans,
    payment,
    agreement,
    ready,
};

// "restoring", "signedOut", ... : the value's name.
QString cloudStageName(CloudStage stage);

// What the set-up flow reads after a new business opened.
struct PendingSetup {
    QMap<QString, bool> features{};
    QString tradingName{};
    QString businessKind{};
};

// The set-up screen's answers for a new business.
struct NewBusiness {
    QString tradingName{};
    QString legalName{};
    QString country{};
    QString businessType{};
    // People may find the business through outside AI assistants.
    bool customerConnectorAllowed = false;
    // The business's people may use outside AI assistants for its tasks.
    bool businessConnectorAllowed = false;
    std::optional<QString> companyNumber{};
    QMap<QString, bool> features{};
    QString businessKind{};
};

// The sign-up form's answers.
struct SignUpDetails {
    bool businessConnectorAllowed = true;
    QString company{};
    std::optional<QString> country{};
    QString email{};
    bool foodConnectorAllowed = true;
    QString password{};
    QString phone{};
};

// What this edition of the app offers inside it. Payment buttons are off: purchases happen on the website.
struct Storefront {
    bool inAppPayments = false;
};

// Makes the engine model of a workspace: its RPC address, the access-token source and the session's
// sign-out. The session owns what it returns.
using RemoteModelFactory = std::function<std::unique_ptr<RemoteModel>(
    QUrl rpcUri, std::function<QCoro::Task<std::optional<QString>>()> tokenSource,
    std::function<QCoro::Task<void>()> signOut)>;

// The signed-in state of the cloud side: restores the sign-in, loads the person and their workspaces,
// walks the stages up to a ready workspace with its engine link, and answers every step-up demand with one
// prompt at a time. Every operation that awaits the cloud notes the generation (and, for workspace work,
// the workspace) when it starts and changes nothing once either moved on: late answers are dropped.
class CloudSession : public platform::Notifier {
    Q_OBJECT
    Q_PROPERTY(QString stage READ stageName NOTIFY changed)
    Q_PROPERTY(QString workspaceId READ workspaceId NOTIFY changed)
    Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY changed)
    Q_PROPERTY(QString section READ sectionText NOTIFY changed)
    Q_PROPERTY(QString notice READ noticeText NOTIFY changed)

public:
    struct Options {
        // The system clock and timers when null.
        const platform::Clock* clock = nullptr;
        platform::ClockTimers* timers = nullptr;
        // The default makes a RemoteModel whose link asks streamTicket for every connection.
        RemoteModelFactory modelFactory{};
        // Runs a function after the current frame has been drawn (an old engine model is disposed there);
        // the default queues it on the event loop.
        std::function<void(std::function<void()>)> afterFrame{};
        // The client stream tickets are asked with; null: a new client for each ticket.
        platform::http::HttpClient* ticketClient = nullptr;
        // How long a stream ticket may take.
        std::chrono::milliseconds ticketTimeout{10'000};
    };

    static QString suspendedNotice();
    static QString inviteExpiredNotice();
    static QString emailNotConfirmedNotice();

    // Attaches `auth` to `api` and sets the API's step-up, agreement and wallet hooks. `auth` and its
    // account store outlive the session.
    CloudSession(Auth& auth, std::unique_ptr<ControlApi> api, Prefs prefs);
    CloudSession(Auth& auth, std::unique_ptr<ControlApi> api, Prefs prefs, Options options);
    ~CloudSession() override;

    Auth& auth() const { return _auth; }
    ControlApi& api() const { return *_api; }
    const Prefs& prefs() const { return _prefs; }
    SignInCompletion& signIn() { return _signIn; }
    const TeamScope& teamScope() const { return _teamScope; }

    // Set by the wallet hook; read and reset by the balance banner.
    bool walletBlocked() const { return _walletBlocked; }
    void setWalletBlocked(bool blocked);

    CloudStage stage() const { return _stage; }
    QString stageName() const { return cloudStageName(_stage); }
    const std::optional<Me>& me() const { return _me; }
    const std::optional<Workspace>& workspace() const { return _workspace; }
    QString workspaceId() const;
    QString workspaceName() const;
    // None: the whole business.
    const std::optional<QString>& section() const { return _section; }
    QString sectionText() const { return _section.value_or(QString()); }
    const std::optional<Billing>& billing() const { return _billing; }
    // Keeps a billing just loaded for the current workspace, without telling the listeners (the page that
    // loaded it shows it itself).
    void storeBilling(Billing billing) { _billing = std::move(billing); }
    // GET the current workspace's billing again; kept and told to the listeners only while the session and
    // its workspace are still the same (a late answer is dropped). Nothing without a workspace; request
    // failures reach the caller.
    QCoro::Task<void> refreshBilling();
    const Storefront& storefront() const { return _storefront; }
    void setStorefront(Storefront storefront) { _storefront = storefront; }
    // The engine model of the ready workspace; null otherwise.
    RemoteModel* model() const { return _model.get(); }
    const std::optional<QString>& notice() const { return _notice; }
    QString noticeText() const { return _notice.value_or(QString()); }
    void setNotice(std::optional<QString> notice) { _notice = std::move(notice); }
    int generation() const { return _generation; }
    bool disposed() const { return _disposed; }

    // Flags and records the stage screens read and set.
    bool newBusiness = false;
    std::optional<InviteInfo> inviteInfo{};
    std::vector<MyInvite> invites{};
    bool invitesWaitingForEmail = false;
    bool invitesSkipped = false;
    std::optional<BusinessTermsStatus> terms{};
    std::optional<StepUpSettings> stepUpSettings{};
    // The end the last confirmed step-up answered; cleared with the workspace state.
    std::optional<QDateTime> elevatedUntil{};
    std::optional<PendingSetup> pendingSetup{};
    std::optional<QString> pendingLegalName{};
    bool setupRequested = false;
    bool showSignIn = false;
    bool signUpWanted = false;
    // A link token waiting for the authenticator code (kept by the sign-in completion).
    std::optional<QString> pendingTotpToken() const { return _signIn.pendingTotpToken; }

    // Installed by the root view: shows the step-up dialog; true when the person confirmed.
    std::function<QCoro::Task<bool>(StepUpChallenge)> stepUpPrompt{};

    // Seams to neighbouring parts; unset ones are skipped.
    // Points (or, with none, stops pointing) the claim-evidence outbox of the session's client at an account.
    std::function<void(std::optional<QString> accountId)> claimOutbox{};
    // Updates the driver business history of an account from its workspace list.
    std::function<QCoro::Task<void>(QString accountId, std::vector<Workspace> workspaces)> driverHistory{};

    // Start-up: leaves `restoring`.
    QCoro::Task<void> restore();
    QCoro::Task<void> finishSignUp();
    // Loads the person and chooses the stage; `typed` false at start-up.
    QCoro::Task<void> afterSignIn(bool typed = true);
    QCoro::Task<void> chooseStage();
    QCoro::Task<void> openWorkspace(Workspace workspace, std::optional<QString> section);
    QCoro::Task<void> enterWorkspace(Workspace workspace, bool keepSection = false);
    void chooseWorkspace();
    void connectModel();
    void dropModel();
    void resetWorkspace();
    void setStage(CloudStage stage);
    // GET "/api/me" for the current generation; throws SessionStateError ("Session changed") when the
    // session was reset or disposed meanwhile. Does not store its result.
    QCoro::Task<Me> loadMe();
    QCoro::Task<void> signOut();
    QCoro::Task<void> signOutEverywhere();
    QCoro::Task<void> clearSignIn();
    void resumeSetup();
    // An add-business link: with a stored business referral the invite landing again (its choice
    // forgotten), else the add-business stage.
    void openAddBusiness();
    QCoro::Task<void> openTransferredBusiness(QString tenantId);
    void notifyChanged() { notifyListeners(); }
    bool hasSignedIn() const;
    QCoro::Task<std::optional<QString>> freshAccessToken();
    std::vector<Workspace> managedWorkspaces() const;
    void dispose();

    // Signing in and up with e-mail and password (session_sign_in.cpp). Failures come out as the
    // ApiException of the request; on success the session has moved on to the next stage.
    QCoro::Task<void> signInWithPassword(QString email, QString password,
                                         std::optional<QString> totp = std::nullopt,
                                         bool trustDevice = false);
    QCoro::Task<void> sendSignInLink(QString email);
    QCoro::Task<void> signUp(SignUpDetails details);

    // Invitations, business referral, terms and business creation.
    QCoro::Task<void> lookupPendingInvite();
    QCoro::Task<bool> acceptInviteToken(QString token);
    QCoro::Task<void> loadInvites();
    bool hasInvitesToShow() const;
    QCoro::Task<void> acceptPendingInvite(QString token);
    QCoro::Task<void> showInvitations();
    QCoro::Task<void> skipPendingInvite();
    QCoro::Task<void> checkInvitationsAgain();
    QCoro::Task<void> joinPendingInvite();
    QCoro::Task<void> acceptInvite(MyInvite invite);
    QCoro::Task<void> openInvitedBusiness();
    QCoro::Task<void> createAnotherInvitedBusiness();
    QCoro::Task<void> checkTerms();
    QCoro::Task<void> createBusiness(NewBusiness business);
    QCoro::Task<void> setBusinessCountry(QString country);
    // The business hub's choice of English wording for the current workspace, kept per account and
    // workspace; only a business in Iran has the choice, elsewhere nothing is stored.
    QCoro::Task<void> setBusinessUsesEnglish(bool value);
    QCoro::Task<void> markTourDone();
    QCoro::Task<void> confirmEmail(QString code);
    // The person's own sign-in details (session_account.cpp). A new name (sent trimmed) replaces the account
    // in Me and tells the listeners; the password change sends both texts as given. Failures come out as the
    // request's ApiException.
    QCoro::Task<void> setName(QString name);
    QCoro::Task<void> changePassword(QString current, QString next);
    // After a checkout in stage payment: true when the workspace is usable now.
    QCoro::Task<bool> checkPayment();
    // Re-enters the current workspace when it is still managed, else chooses the stage.
    QCoro::Task<void> openFirstWorkspace();
    // Removes one invitation from the list.
    void dropInvite(const QString& inviteId);

    // The engine link and step-up.
    // The RPC address of the current workspace; throws SessionStateError without one.
    QUrl rpcUri() const;
    // A one-time ticket for the link's socket; never throws (none for every failure).
    QCoro::Task<std::optional<QString>>
    streamTicket(QUrl rpcUri, std::function<QCoro::Task<std::optional<QString>>()> tokens);
    // One prompt at a time: every demand while it is open shares its answer.
    QCoro::Task<bool> confirmStepUp(StepUpChallenge challenge);
    QCoro::Task<bool> _engineStepUp(QString area);
    // Checks an area before a protected action; true: go ahead.
    QCoro::Task<bool> needsStepUp(QString area);
    // Checks a step-up code (only its digits are sent) and keeps the end the cloud answered in elevatedUntil,
    // also when it answered none. Throws the request's ApiException.
    QCoro::Task<void> verifyStepUp(QString method, QString code);
    QCoro::Task<void> declineTeamCall(QString tenantId, QString callId);

private:
    // What an operation noted when it started. `self` goes null with the session, so a task that resumes
    // after the session was destroyed touches nothing of it.
    struct Mark {
        QPointer<CloudSession> self{};
        int generation = 0;
        // Workspace work: the workspace it works on.
        std::optional<QString> workspaceId{};
    };
    Mark mark(bool forWorkspace = false);
    // The session still lives, is not disposed, has the same generation and, for workspace work, the same
    // current workspace. Static: callable after the session is gone.
    static bool isCurrent(const Mark& mark);
    // A request signed the person in: remembers the address and keeps the tokens, unless the session moved
    // on meanwhile (SessionStateError).
    QCoro::Task<void> keepSignedIn(Mark noted, QString email, Tokens tokens);

    void authChanged();
    QCoro::Task<void> enterCreated(std::optional<Workspace> created);
    // me := loadMe().
    QCoro::Task<void> reloadMe();
    // Forgets the remembered tenant when it is none of the person's businesses (another account's, left on
    // this device): nothing is then chosen, shown or recorded by it.
    QCoro::Task<void> forgetForeignTenant();
    // Reloads the person and enters their managed workspace with that id; false when there is none.
    QCoro::Task<bool> enterManaged(QString id);
    // Keeps the terms; not accepted: the engine link goes and the agreement is asked for. Whether accepted.
    bool takeTerms(BusinessTermsStatus status);
    // Forgets the stored business referral; whether the session is still the same afterwards.
    QCoro::Task<bool> forgetReferral();
    // After a change of the workspace noted (workspace work): the person again, and their workspace anew.
    QCoro::Task<void> reloadWorkspace(Mark noted);
    std::optional<Workspace> managedWorkspace(const QString& id) const;
    // The section a section-only person works in when none was asked for: the remembered staff section,
    // else the first staff section, else the workspace's own.
    std::optional<QString> sectionOnlyFallback(const Workspace& workspace, const QStringList& staff) const;
    RemoteModelFactory defaultModelFactory();

    Auth& _auth;
    std::unique_ptr<ControlApi> _api;
    Prefs _prefs;
    Options _options;
    SignInCompletion _signIn;
    TeamScope _teamScope{};
    bool _walletBlocked = false;
    CloudStage _stage = CloudStage::restoring;
    std::optional<Me> _me{};
    std::optional<Workspace> _workspace{};
    std::optional<QString> _section{};
    std::optional<Billing> _billing{};
    Storefront _storefront{};
    std::unique_ptr<RemoteModel> _model{};
    std::optional<QString> _notice{};
    bool _disposed = false;
    int _generation = 0;
    // The open step-up prompt's shared answer.
    std::shared_ptr<StepUpRun> _stepUpInFlight{};
    platform::Notifier::ListenerId _authListener = 0;
};

} // namespace brenvik
