#include "harlune/ui/desktop/companion/companion_pairing.h"

#include "harlune/state/app_state.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/companion/host_error.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/cancel_source.h"
#include "platform/async/clock_timers.h"
#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/secure/secure_store.h"

#include <QPointer>
#include <QSysInfo>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

namespace harlune::desk {

namespace {

// The HTTP client's own limit past the clock's: it only matters when the clock's timer cannot fire.
constexpr std::chrono::seconds kClientBackstop{5};
const QString kWho = QStringLiteral("The computer");

QString cantReach(const QString& appName) {
    return QStringLiteral(
               "Can’t reach that computer. Check it’s on, %1 is open, and you’re on the same network.")
        .arg(appName);
}

QString textOf(const Json& value) {
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    if (value.is_null())
        return QString();
    return platform::toQString(value.dump());
}

// Sends with a time-out on the link's timers: TimeoutError naming the computer when it runs out.
QCoro::Task<platform::http::ClientResponse> sendTimed(PairingLink link, platform::http::ClientRequest request,
                                                      std::chrono::milliseconds timeout) {
    auto cancel = std::make_shared<platform::CancelSource>();
    auto timedOut = std::make_shared<bool>(false);
    request.cancel = cancel.get();
    request.maxBodyBytes = maxAnswerBytes;
    QPointer<platform::ClockTimers> timers(link.timers);
    platform::ClockTimers::Id timer = 0;
    if (timers) {
        request.timeout = timeout + kClientBackstop;
        timer = timers->start(timeout, [cancel, timedOut] {
            *timedOut = true;
            cancel->cancel();
        });
    } else {
        request.timeout = timeout;
    }
    platform::http::ClientResponse response;
    bool cancelled = false;
    try {
        auto sending = link.http->send(std::move(request));
        response = co_await std::move(sending);
    } catch (const platform::CancelledError&) {
        cancelled = true;
    } catch (const platform::TimeoutError&) {
        cancelled = true;
        *timedOut = true;
    }
    if (timers)
        timers->cancel(timer);
    if (*timedOut)
        throw platform::TimeoutError(kWho, timeout);
    if (cancelled)
        throw platform::CancelledError();
    co_return response;
}

QUrl apiUrl(const QString& base, const char* name) {
    return QUrl(base + QStringLiteral("/api/") + QLatin1String(name));
}

} // namespace

PairingLink pairingLinkOf(AppEngine& engine, QString appName) {
    PairingLink link;
    link.http = &engine.http();
    link.timers = &engine.timers();
    link.appName = appName.isEmpty() ? harlune::ui::appName() : std::move(appName);
    return link;
}

QString hostBaseUrl(const QString& typed) {
    QString text = typed.trimmed();
    if (text.isEmpty())
        return text;
    // A host whose name begins with "http" still needs a scheme put in front.
    if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text);
    QString host = url.host();
    if (host.contains(u':'))
        host = u'[' + host + u']';
    return url.scheme() + QStringLiteral("://") + host + u':' + QString::number(url.port(defaultHostPort));
}

QString platformName() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QSysInfo::kernelType();
#endif
}

QCoro::Task<QString> helloHost(QString base, PairingLink link) {
    std::optional<Json> answer;
    if (!base.isEmpty()) {
        try {
            platform::http::ClientRequest request;
            request.url = apiUrl(base, "hello");
            auto asking = sendTimed(link, std::move(request), helloTimeout);
            const platform::http::ClientResponse response = co_await std::move(asking);
            answer = platform::parseJson(response.body);
        } catch (const std::exception&) {
            // Why it failed does not help the person: the sentence below says what to check.
            answer.reset();
        }
    }
    if (!answer || !answer->is_object())
        throw HostError(cantReach(link.appName));
    if (answer->value("app", Json()) != "Harlune")
        throw HostError(QStringLiteral("That address is not a %1 computer.").arg(link.appName));
    co_return textOf(answer->value("name", Json()));
}

QCoro::Task<std::pair<QString, QString>> pairHost(QString base, QString code, QString name,
                                                  PairingLink link) {
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = apiUrl(base, "pair");
    request.setHeader("Content-Type", "application/json");
    const Json body{{"code", platform::toStdString(code)},
                    {"name", platform::toStdString(name)},
                    {"platform", platform::toStdString(platformName())}};
    request.body = QByteArray::fromStdString(body.dump());
    auto sending = sendTimed(link, std::move(request), pairTimeout);
    const platform::http::ClientResponse response = co_await std::move(sending);
    const std::optional<Json> answer = platform::parseJson(response.body);
    if (!answer || !answer->is_object())
        throw platform::http::ClientError(QStringLiteral("The computer’s answer could not be read."),
                                          platform::http::ClientFailure::unreadable);
    const Json& token = answer->value("token", Json());
    if (response.status != 200 || !token.is_string() || token.get<std::string>().empty()) {
        const QString error = textOf(answer->value("error", Json()));
        throw HostError(error.isEmpty() ? QStringLiteral("Pairing failed.") : error);
    }
    co_return std::pair(textOf(answer->value("hostName", Json())),
                        platform::toQString(token.get<std::string>()));
}

QCoro::Task<void> pairAsCompanion(AppState& state, QString base, QString code) {
    QPointer<AppState> self(&state);
    AppEngine& engine = state.appEngine();
    auto pairing = pairHost(base, std::move(code), engine.hostName(), pairingLinkOf(engine));
    const std::pair<QString, QString> paired = co_await std::move(pairing);
    if (!self)
        co_return;
    const QString hostName = paired.first;
    const QString token = paired.second;
    engine.setRole(QStringLiteral("companion"));
    engine.setCompanionHostName(hostName);
    Db& db = engine.db();
    db.setSetting(QStringLiteral("app.role"), QStringLiteral("companion"));
    db.setSetting(QStringLiteral("companion.base"), base);
    std::exception_ptr notStored;
    try {
        auto storing = engine.secureStore().write(AppEngine::companionTokenKey, token);
        co_await std::move(storing);
    } catch (...) {
        notStored = std::current_exception();
    }
    if (!self)
        co_return;
    if (notStored) {
        // Without its token the role would send the next start to the setup, whatever users exist here.
        engine.setRole(std::nullopt);
        engine.setCompanionHostName(std::nullopt);
        db.setSetting(QStringLiteral("app.role"), QStringLiteral(""));
        db.setSetting(QStringLiteral("companion.base"), QStringLiteral(""));
        std::rethrow_exception(notStored);
    }
    db.setSetting(QStringLiteral("companion.hostName"), hostName);
    engine.joinHost(base, token);
    engine.setGate(Gate::companion);
    engine.notifyListeners();
}

} // namespace harlune::desk
