/*
 * Shows market requests to the person and carries an accept or decline back to the service. An
 * arriving message bumps the shared change signal, gets its wording from the tenant, and appears
 * as a toast and as a desktop notification whose payload holds the message data. A button press
 * brings that payload back through _onLocalNotification to answerMarketRequest, or to
 * brenvikMarketAction, which works from saved preferences and secrets without a Push object. The
 * notification id comes from the request, so an answer can replace the notification it was given
 * on.
 */
#include "brenvik_app/src/push/push.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/business_localizations.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/market_answer.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/stored_sign_in.h"
#include "brenvik_app/src/cloud/ui/market_request_texts.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/push/push_navigator.h"
#include "brenvik_app/src/secure_vault.h"
#include "brenvik_environment/server_region.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include "platform/async/clock.h"
#include "platform/notifications/local_notifications.h"

#include <QDateTime>
#include <QUrl>

#include <utility>

namespace brenvik {

namespace {

const TwoWordings pushNewRequestWords{u"New request from Brenvik", u"درخواست تازه از برنویک"};
// marketActionOf in push_messages.cpp compares against the same two ids but spells them out
// itself. Change both places together, or brenvikMarketAction would ignore the buttons.
const QString pushAcceptAction = QStringLiteral("ACCEPT");
const QString pushDeclineAction = QStringLiteral("DECLINE");

QString pushMarketValue(const PushData& data, const char* key) {
    return data.value(QString::fromLatin1(key));
}

// "summary", else "place", else "Brenvik".
QString marketNotificationTitle(const PushData& data) {
    // An empty value counts as missing: an empty summary with the place "Harbour" gives "Harbour".
    for (const char* key : {"summary", "place"}) {
        const QString text = pushMarketValue(data, key);
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("Brenvik");
}

// A store handed in wins; the device's own store is opened just when none was given.
QCoro::Task<std::shared_ptr<platform::SecureStore>>
pushSecretsOr(std::shared_ptr<platform::SecureStore> given) {
    if (given)
        co_return given;
    auto opening = deviceSecretStore();
    std::shared_ptr<platform::SecureStore> secrets = co_await std::move(opening);
    co_return secrets;
}

// The wording of a business for the account saved on this device, from preferences read afresh.
QCoro::Task<QString> pushSavedBusinessLocale(Prefs prefs, std::shared_ptr<platform::SecureStore> secrets,
                                             QString tenant, QDateTime now) {
    // The preferences, the sign-in and the tenant stay in this frame across the wait, so they
    // outlive the task that was given them.
    StoredSignIn stored(prefs, std::move(secrets));
    auto choosing = businessLocalizations(prefs, stored, tenant, now);
    const std::shared_ptr<const AppLocalizations> wording = co_await std::move(choosing);
    co_return wording->localeName();
}

std::unique_ptr<ControlApi> pushDefaultBaseApi() {
    return std::make_unique<ControlApi>(QUrl(devApiBase().value_or(buildApiBase())));
}

} // namespace

// Needs no session: the locale comes from stored preferences and secrets, so a message can be
// worded before a business is open.
QCoro::Task<QString> Push::tenantLocale(QString tenant) {
    auto loading = _options.loadPrefs ? _options.loadPrefs() : Prefs::load();
    const Prefs prefs = co_await std::move(loading);
    prefs.reload();
    auto opening = pushSecretsOr(_options.secrets);
    std::shared_ptr<platform::SecureStore> secrets = co_await std::move(opening);
    auto choosing = pushSavedBusinessLocale(prefs, std::move(secrets), std::move(tenant),
                                            QDateTime::fromMSecsSinceEpoch(_clock->nowMs()));
    const QString locale = co_await std::move(choosing);
    co_return locale;
}

QCoro::Task<void> Push::onMarketMessage(platform::PushMessage message) {
    QPointer<Push> self(this);
    // Bumped before the first wait, so listeners hear of the request even if choosing the wording
    // fails or this object goes away meanwhile.
    marketRequestsChanged().bump();
    const PushData data = message.data;
    auto choosing = tenantLocale(pushMarketValue(data, "tenant"));
    const QString locale = co_await std::move(choosing);
    if (!self)
        co_return;
    const std::optional<QString> title = message.notification ? message.notification->title : std::nullopt;
    const std::optional<QString> body = message.notification ? message.notification->body : std::nullopt;
    // Each half has its own fallback: a missing or empty title becomes the new-request wording, a
    // missing or empty body becomes "summary", and a half that is still empty is left out. With no
    // title, the body "2 rides" and the separator "·", English gives "New request from Brenvik · 2
    // rides".
    const QString line =
        joinPresent({title && !title->isEmpty() ? *title : inWording(pushNewRequestWords, locale),
                     body && !body->isEmpty() ? *body : pushMarketValue(data, "summary")},
                    listSeparator(locale));
    // The toast needs an open model; the desktop notification below is tried either way.
    if (_session && _session->model())
        toast(*_session->model(), line);
    auto showing = showMarketNotification(data, line, locale);
    co_await std::move(showing);
}

QCoro::Task<void> Push::showMarketNotification(PushData data, QString line, QString locale) {
    platform::LocalNotifications* notifications = _options.notifications;
    if (!notifications || !notifications->available())
        co_return;
    QPointer<Push> self(this);
    platform::LocalNotification notification;
    // A repeated message about the same request gets the same id, and so does the answer shown
    // later.
    notification.id = marketNotificationId(pushMarketValue(data, "request"));
    notification.title = marketNotificationTitle(data);
    notification.body = std::move(line);
    // Without button support the notification still goes out. Clicking it then carries neither id,
    // which answerMarketRequest takes as a wish to see the requests page.
    if (notifications->supportsActions())
        notification.actions = {{pushAcceptAction, market_texts::text(QStringLiteral("accept"), locale)},
                                {pushDeclineAction, market_texts::text(QStringLiteral("decline"), locale)}};
    // Carries the message data along, so a later press can recover the tenant, the request and the
    // title without this object remembering them.
    notification.payload = pushDataJson(data);
    try {
        auto showing = notifications->show(std::move(notification));
        co_await std::move(showing);
    } catch (...) {
        // The failure ends here, because the change signal and the toast don't depend on the
        // desktop notification.
        if (self)
            logFailure(QStringLiteral("the request notification wasn’t shown: "), std::current_exception());
    }
}

// Without an action this opens the requests page. With one it sends the decision, then shows the
// outcome both in the app and as a notification. Push and the session are held weakly, since
// either may go during the waits.
QCoro::Task<void> Push::answerMarketRequest(PushData data, std::optional<QString> action) {
    if (!offered())
        co_return;
    QPointer<Push> self(this);
    if (action != pushAcceptAction && action != pushDeclineAction)
        action.reset();
    const QString tenant = pushMarketValue(data, "tenant");
    const QString request = pushMarketValue(data, "request");
    // The two waits differ by purpose: answerWait for a decision, openWait for a page. A null
    // session is no error: a decision then goes out with the saved sign-in, while a plain click
    // opens nothing.
    auto waiting = _waitForBusiness(tenant, action ? answerWait : openWait);
    QPointer<CloudSession> session = co_await std::move(waiting);
    if (!self)
        co_return;
    if (!action) {
        if (session && session->model() && _navigator && _navigator->hasCurrent())
            _navigator->openMarketRequests(request);
        co_return;
    }
    const bool accepted = *action == pushAcceptAction;
    QString answer;
    if (!session) {
        std::unique_ptr<ControlApi> api = _options.savedSessionApi ? _options.savedSessionApi() : nullptr;
        // Kept in this frame because decideWithSavedSession receives plain pointers to the
        // preferences and the api, and both must live until its task is done.
        std::optional<Prefs> prefs;
        if (_options.loadPrefs) {
            auto loading = _options.loadPrefs();
            prefs = co_await std::move(loading);
        }
        auto deciding = decideWithSavedSession(tenant, request, accepted, api.get(),
                                               prefs ? &*prefs : nullptr, _options.secrets);
        answer = co_await std::move(deciding);
    } else {
        // The tenant in the message may be a slug, which _waitForBusiness accepts too, so the id
        // of the opened workspace is preferred.
        const QString business = session->workspace() ? session->workspace()->id : tenant;
        try {
            auto deciding = brenvik::answerMarketRequest(session->api(), business, request, accepted);
            co_await std::move(deciding);
            if (!self || !session)
                co_return;
            answer = marketDecisionText(accepted, localeOf(session.data()));
        } catch (const ApiException& refusal) {
            // A refusal by the service is an answer as well: its message is shown in place of the
            // decision text. Other exceptions leave this method and are logged by
            // _onLocalNotification or _openSection.
            answer = refusal.message();
        }
    }
    if (!self)
        co_return;
    // Reached after a refusal as well as a decision, so listeners look again whatever the outcome.
    marketRequestsChanged().bump();
    _showMessage(answer, session.data());
    // The answer takes the place of the notification it was given on.
    platform::LocalNotifications* notifications = _options.notifications;
    if (notifications && notifications->available()) {
        platform::LocalNotification replacement;
        // No actions are set, so the replacement has no accept or decline buttons left to press.
        replacement.id = marketNotificationId(request);
        replacement.title = marketNotificationTitle(data);
        replacement.body = answer;
        try {
            auto showing = notifications->show(std::move(replacement));
            co_await std::move(showing);
        } catch (...) {
            if (self)
                logFailure(QStringLiteral("the answer notification wasn’t shown: "),
                           std::current_exception());
        }
    }
}

// Routes a click or button press by its payload. Conversations come first and ignore the action; a
// market request passes it on. A payload that isn't a JSON object reads as empty data and opens
// nothing.
QCoro::Task<void> Push::_onLocalNotification(platform::NotificationResponse response) {
    if (!offered())
        co_return;
    try {
        const PushData data = pushDataFromJson(response.payload);
        if (conversationKeyOf(data)) {
            auto opening = openConversation(data);
            co_await std::move(opening);
            co_return;
        }
        if (!isMarketRequestMessage(data))
            co_return;
        std::optional<QString> action = response.actionId;
        if (action != pushAcceptAction && action != pushDeclineAction)
            action.reset();
        auto answering = answerMarketRequest(data, std::move(action));
        co_await std::move(answering);
    } catch (...) {
        logFailure(QStringLiteral("answering from a notification failed: "), std::current_exception());
    }
}

// Answers a request without a Push object, building its own preferences, secret store and api.
// Nothing is caught here, so a failure reaches whoever awaits the task.
QCoro::Task<void> brenvikMarketAction(platform::NotificationResponse response,
                                      platform::LocalNotifications* notifications,
                                      std::shared_ptr<platform::SecureStore> secrets) {
    auto loading = Prefs::load();
    Prefs prefs = co_await std::move(loading);
    prefs.reload();
    if (buildRegion() == ServerRegion::ir)
        co_return;
    // A plain click, or a payload without tenant and request, gives none and ends here before the
    // secret store is opened.
    const std::optional<MarketAction> action = marketActionOf(response.actionId, response.payload);
    if (!action)
        co_return;
    // The action holds just the tenant, the request and the choice, so the payload is read again
    // for the title.
    const PushData data = pushDataFromJson(response.payload);
    auto opening = pushSecretsOr(std::move(secrets));
    std::shared_ptr<platform::SecureStore> store = co_await std::move(opening);
    const std::unique_ptr<ControlApi> api = pushDefaultBaseApi();
    auto deciding =
        decideWithSavedSession(action->tenant, action->request, action->accepted, api.get(), &prefs, store);
    const QString answer = co_await std::move(deciding);
    // The decision has been tried by now. A missing or unavailable notifier costs the person the
    // message about it, not the attempt.
    if (!notifications)
        co_return;
    auto initialising = notifications->initialize();
    const bool up = co_await std::move(initialising);
    if (!up)
        co_return;
    platform::LocalNotification notification;
    notification.id = marketNotificationId(action->request);
    notification.title = marketNotificationTitle(data);
    notification.body = answer;
    auto showing = notifications->show(std::move(notification));
    co_await std::move(showing);
}

QCoro::Task<void> brenvikBackgroundMessage(platform::PushMessage message) {
    // Checked first, so a build for this region doesn't even create a push client here.
    if (buildRegion() == ServerRegion::ir)
        co_return;
    const std::unique_ptr<platform::PushClient> client = platform::makeSystemPushClient();
    auto starting = client->start();
    co_await std::move(starting);
    // Market requests, ended calls and announced calls need no work here on this desktop: the running
    // application handles them when the person opens the notification.
    (void)IncomingCall::fromData(message.data);
}

} // namespace brenvik
