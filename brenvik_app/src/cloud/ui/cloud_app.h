#pragma once

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/message_hooks.h"
#include "brenvik_app/src/place/location_reason.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class ClockTimers;
}

namespace brenvik {

class PrintStation;

// The state of the cloud side's root view: which screen the session's stage shows and under which identity
// key, the screen language every cloud request carries, the hooks through which the session and the push
// service reach the person, and what the signed-in pages get handed down (the engine model, the host
// additions, this device's print station). The QML view CloudApp.qml lays it out.
//
// Hooks are installed when the state is made (or given a session) and removed when it goes, each only
// while it still holds this state's own function, so a newer root's hooks survive an older root's end.
class CloudApp : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CloudAppState)
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY sessionChanged)
    Q_PROPERTY(QObject* hooks READ hooksObject WRITE setHooksObject NOTIFY hooksChanged)
    // The page stack and the message area now mounted; the view sets them.
    Q_PROPERTY(QQuickItem* pageStack READ pageStack WRITE setPageStack NOTIFY pageStackChanged)
    Q_PROPERTY(QQuickItem* messageArea READ messageArea WRITE setMessageArea NOTIFY messageAreaChanged)
    // "loading", "signIn", "referral", "emailCode", "businessInvite", "workspace", "addBusiness",
    // "joinInvite", "plans", "payment", "agreement", "connecting" or "app".
    Q_PROPERTY(QString stageScreen READ stageScreen NOTIFY changed)
    // The stage screen starts afresh whenever this changes.
    Q_PROPERTY(QString screenKey READ screenKey NOTIFY changed)
    // Counts the session objects and the engine models seen: a new one builds a fresh subtree.
    Q_PROPERTY(int sessionKey READ sessionKey NOTIFY changed)
    Q_PROPERTY(int modelKey READ modelKey NOTIFY changed)
    // The screen sits inside the set-up exit, whose way out signs out.
    Q_PROPERTY(bool setupExit READ setupExit NOTIFY changed)
    Q_PROPERTY(bool phoneOfferOn READ phoneOfferOn NOTIFY changed)
    // The person owns or administers the open workspace: the signed-in home is the owners' frame.
    Q_PROPERTY(bool runsBusiness READ runsBusiness NOTIFY changed)
    Q_PROPERTY(QObject* model READ modelObject NOTIFY changed)
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras CONSTANT)
    // Made on first read, for a member who may print and is not a viewer; null for anyone else.
    Q_PROPERTY(QObject* printStation READ printStationObject NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QString locale READ locale NOTIFY changed)
    /** @brief The wording handed to every page: "faDigits" for Persian, else "en". */
    Q_PROPERTY(QString wording READ wording NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString stageWords READ stageWords NOTIFY changed)
    Q_PROPERTY(QString notAvailableText READ notAvailableText NOTIFY changed)
    Q_PROPERTY(QString signOutLabel READ signOutLabel NOTIFY changed)
    Q_PROPERTY(QString loadingLabel READ loadingLabel NOTIFY changed)
    // The open business's engine has sent nothing for `engineWait`: the connecting screen says so and
    // offers connectAgain().
    Q_PROPERTY(bool engineSilent READ engineSilent NOTIFY changed)

public:
    // Shows the identity check for a demand over `pageStack`; true when the person passed it.
    using StepUpScreen = std::function<QCoro::Task<bool>(QQuickItem* pageStack, StepUpChallenge challenge)>;
    using PrintStationFactory = std::function<std::unique_ptr<PrintStation>(RemoteModel& model, Prefs prefs)>;

    // How long the connecting screen waits for the engine's first state before it calls it silent.
    static constexpr std::chrono::seconds engineWait{15};

    explicit CloudApp(QObject* parent = nullptr);
    ~CloudApp() override;

    CloudSession* session() const { return _session; }
    void setSession(CloudSession* session);
    MessageHooks* hooks() const { return _hooks; }
    void setHooks(MessageHooks* hooks);
    QQuickItem* pageStack() const { return _pageStack; }
    void setPageStack(QQuickItem* stack);
    QQuickItem* messageArea() const { return _messageArea; }
    void setMessageArea(QQuickItem* area);

    const QString& stageScreen() const { return _screen; }
    const QString& screenKey() const { return _screenKey; }
    int sessionKey() const { return _sessionKey; }
    int modelKey() const { return _modelKey; }
    bool setupExit() const;
    bool phoneOfferOn() const;
    bool runsBusiness() const { return _runsBusiness; }
    RemoteModel* model() const { return _model; }
    harlune::ui::UiExtras* extras() const { return _extras; }
    // This device's print station for the open business: made and started the first time a view asks for
    // it, disposed with the business view; null while there is no engine model or for a member who may not
    // print.
    PrintStation* printStation();
    bool dark() const { return _dark; }
    // The wording of the screens; follows the session at each rebuild.
    const QString& locale() const { return _locale; }
    QString wording() const;
    QString title() const;
    QString stageWords() const;
    QString notAvailableText() const;
    QString signOutLabel() const;
    QString loadingLabel() const;
    bool locationAsked() const { return _locationAsked; }
    bool engineSilent() const { return _engineSilent; }

    // The language code every cloud request of the session carries: "en" or "fa", read at the time of the
    // request, so a changed English choice or workspace counts at once.
    QString currentLanguage() const;

    // One of the root's own texts by name, in its wording.
    Q_INVOKABLE QString word(const QString& name) const;
    Q_INVOKABLE void signOut();
    // The referral landing's two ways on: both lead to the sign-in screen of this session.
    Q_INVOKABLE void leaveReferral(bool wantsSignUp);
    // A silent business: opens its engine link afresh (a new engine model).
    Q_INVOKABLE void connectAgain();
    // The application came back to the front.
    void resumed();

    // Seams to the screens and services of other areas; unset ones answer no or do nothing.
    StepUpScreen stepUpScreen{};
    // Runs after the current frame; the default queues on the event loop.
    std::function<void(std::function<void()>)> afterFrame{};
    // Whether this build serves the second region; the process's region by default.
    std::function<bool()> irRegion{};
    // Makes this device's print station for a signed-in application, asked at most once per engine model;
    // none: no station.
    PrintStationFactory makePrintStation{};
    // The first-run location question over a context below the page stack.
    std::function<void(QQuickItem* context, LocationReason reason)> askLocation{};
    // Coming back to the front: reloads billing, takes a finished card checkout for an API base and opens
    // its result page over the page stack.
    std::function<QCoro::Task<void>(CloudSession& session)> refreshBilling{};
    std::function<std::optional<QString>(const QUrl& apiBase)> takePendingCheckout{};
    std::function<void(QQuickItem* pageStack, const QString& checkout)> openPurchaseResult{};
    // Opens a checkout or billing address in the browser for the screens below; unset: the system browser.
    std::function<bool(const QUrl& address)> openUrl{};
    // The timers the engine wait runs on (not owned); unset: the state's own on the system clock.
    platform::ClockTimers* timers = nullptr;

signals:
    void sessionChanged();
    void hooksChanged();
    void pageStackChanged();
    void messageAreaChanged();
    void changed();

private:
    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    QObject* hooksObject() const;
    void setHooksObject(QObject* hooks);
    QObject* modelObject() const;
    QObject* printStationObject();

    void installSessionHooks();
    void removeSessionHooks();
    void installMessageHooks();
    void removeMessageHooks();
    // Chooses the screen, its key and the engine model again; tells the view when any of it changed.
    void rebuild();
    void followModel(RemoteModel* model);
    void dropPrintStation();
    // Starts timing the engine's first state for the model now followed, or stops once it came.
    void watchEngine();
    bool wantsPrintStation() const;
    void scheduleLocationQuestion();
    QCoro::Task<bool> promptStepUp(StepUpChallenge challenge);
    QCoro::Task<void> afterResume();
    void showMessage(const QString& text, bool retry);
    void showCallNote(const QString& title, const QString& note);
    void later(std::function<void()> run);
    bool mounted(const QQuickItem* item) const;

    QPointer<CloudSession> _session{};
    platform::Notifier::ListenerId _sessionListener = 0;
    QPointer<MessageHooks> _hooks{};
    QPointer<QQuickItem> _pageStack{};
    QPointer<QQuickItem> _messageArea{};
    harlune::ui::UiExtras* _extras = nullptr;
    QPointer<RemoteModel> _model{};
    platform::Notifier::ListenerId _modelListener = 0;
    std::unique_ptr<PrintStation> _printStation{};
    // The factory was asked for the current engine model.
    bool _stationAsked = false;
    QString _screen = QStringLiteral("loading");
    QString _screenKey{};
    QString _locale = QStringLiteral("en");
    int _sessionKey = 0;
    int _modelKey = 0;
    bool _dark = false;
    bool _runsBusiness = false;
    bool _locationAsked = false;
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    quint64 _engineTimer = 0;
    bool _engineSilent = false;
};

} // namespace brenvik
