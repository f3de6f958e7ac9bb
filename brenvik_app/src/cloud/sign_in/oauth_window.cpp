/*
 * Runs a provider sign-in from its start to an OAuthOutcome. signIn copies the window's settings
 * into one coroutine, which checks the provider, makes a challenge pair and takes one of three
 * ways: Apple's own sheet, the loopback server or a web-authentication session. The two browser
 * ways share oauthStartUri and, once an address came back, oauthReturnOutcome; the sheet's way
 * asks the cloud twice and makes its outcome itself. The challenge goes out at the start and the
 * verifier joins the code at the end, so both must come from the same pair. The ControlApi is held
 * by reference and must outlive the task.
 */
#include "brenvik_app/src/cloud/sign_in/oauth_window.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/apple_sign_in.h"
#include "brenvik_app/src/cloud/browser_oauth.h"
#include "brenvik_app/src/cloud/pkce.h"
#include "brenvik_app/src/cloud/sign_in/loopback_oauth_io.h"
#include "brenvik_app/src/views/edition.h"
#include "brenvik_environment/api_exception.h"
#include "brenvik_environment/region_service.h"
#include "brenvik_environment/server_capabilities.h"

#include "platform/core/method_channel.h"

#include <QUrlQuery>

namespace brenvik {

namespace {

constexpr qsizetype kLongestCode = 2048;

// The code of a PlatformException when the person gives up. The error value in a browser's return
// is spelled differently, "cancelled", and is compared in oauthReturnOutcome.
const QString kCanceled = QStringLiteral("CANCELED");

QString failedCode(const QString& provider) {
    return provider + QStringLiteral("_failed");
}

// The one value under `key`; none when it is missing or repeated.
std::optional<QString> onlyValue(const QUrlQuery& query, const QString& key) {
    // A repeated key counts as none, so no choice is made between two codes.
    const QStringList values = query.allQueryItemValues(key, QUrl::FullyDecoded);
    if (values.size() != 1)
        return std::nullopt;
    return values.front();
}

QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Apple's own sheet: the cloud hands out the nonce and state, the sheet signs in, the cloud turns the
// sheet's answer into a code.
QCoro::Task<OAuthOutcome> nativeApple(ControlApi& api, PkcePair pair, std::optional<QString> accountType,
                                      OAuthWindowFacilities facilities) {
    try {
        Json started = Json::object();
        started["app"] = platform::toStdString(api.app());
        started["challenge"] = platform::toStdString(pair.challenge);
        if (accountType)
            started["account_type"] = platform::toStdString(*accountType);
        RequestOptions start;
        start.body = std::move(started);
        // Nobody is signed in yet, so both Apple requests are sent without an account.
        start.signedIn = false;
        auto starting = api.send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/apple/start"), start);
        const Json challenge = co_await std::move(starting);
        const QString nonce = platform::stringOf(challenge.value("nonce", Json()));
        const QString state = platform::stringOf(challenge.value("state", Json()));

        QMap<QString, QString> sheet;
        // An authorize function in the facilities takes the place of the system's sheet; both get
        // the same nonce and state and answer with a map of strings.
        if (facilities.appleAuthorize) {
            auto asking = facilities.appleAuthorize(nonce, state);
            sheet = co_await std::move(asking);
        } else {
            auto asking = appleAuthorize(nonce, state);
            sheet = co_await std::move(asking);
        }

        Json answered = Json::object();
        answered["state"] = platform::toStdString(state);
        // The sheet's entries go up under their own names, so the keys of that map are part of the
        // cloud's request format.
        for (auto entry = sheet.constBegin(); entry != sheet.constEnd(); ++entry)
            answered[platform::toStdString(entry.key())] = platform::toStdString(entry.value());
        RequestOptions complete;
        complete.body = std::move(answered);
        complete.signedIn = false;
        auto completing =
            api.send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/apple/complete"), complete);
        const Json completed = co_await std::move(completing);
        const QString code = platform::stringOf(completed.value("code", Json()));
        // An answer without a code could only end in a refused completion.
        if (code.isEmpty() || code.size() > kLongestCode)
            co_return OAuthOutcome::failed(QStringLiteral("apple_failed"));
        co_return OAuthOutcome::signedIn(oauthAppToken(code, pair.verifier));
    } catch (const platform::PlatformException& error) {
        // Giving up in the sheet is an outcome of its own, not a failure. Exceptions other than
        // the two kinds caught here go on through signIn to its caller.
        if (error.code() == kCanceled)
            co_return OAuthOutcome::cancelled();
        co_return OAuthOutcome::failed(QStringLiteral("apple_failed"));
    } catch (const ApiException& refused) {
        // A refusal by the cloud keeps its own code, where a failure of the sheet becomes
        // "apple_failed".
        co_return OAuthOutcome::failed(refused.code());
    }
}

QCoro::Task<QUrl> webAuthReturn(OAuthWindowFacilities facilities, WebAuthRequest request) {
    // signInThroughBrowser catches this one, and as its code isn't the cancel code, it ends as the
    // provider's failure.
    if (!facilities.webAuth)
        throw platform::PlatformException(QStringLiteral("UNIMPLEMENTED"),
                                          QStringLiteral("This system has no web-authentication session."));
    auto asking = facilities.webAuth(std::move(request));
    const QString callback = co_await std::move(asking);
    // An empty callback gives an address without a query, which oauthReturnOutcome also reads as
    // the provider's failure.
    co_return QUrl(callback);
}

// Runs on copies of the window's fields: the window may go while the browser is open.
QCoro::Task<OAuthOutcome> signInThroughBrowser(ControlApi& api, QString provider,
                                               std::optional<QString> accountType, QString scheme,
                                               bool loopback, OAuthWindowFacilities facilities) {
    // Checked before anything is sent or opened, so a provider the region doesn't have costs no
    // request.
    if (!oauthProviderOffered(provider))
        co_return OAuthOutcome::failed(QStringLiteral("provider_unavailable"));
    const PkcePair pair = pkcePair();
    // The sheet is used under the scheme "brenvik" alone; under "brenvik-business" Apple goes
    // through the browser like the other providers.
    if (provider == u"apple" && scheme == u"brenvik") {
        auto native = nativeApple(api, pair, accountType, facilities);
        co_return co_await std::move(native);
    }
    std::optional<QUrl> answered;
    try {
        if (loopback) {
            LoopbackIo io;
            // The window's own opener comes first, then the one of BrowserOAuth; if that is empty
            // too, loopbackSignIn takes the system's.
            io.open = facilities.open ? facilities.open : BrowserOAuth::instance().open();
            io.timers = facilities.timers;
            // Called once, with the bound port, before the wait.
            const std::function<QUrl(quint16)> start = [&](quint16 port) {
                return oauthStartUri(api, provider, pair.challenge, accountType, scheme, port);
            };
            // `start` refers to locals of this coroutine. They stay valid because the sign-in is
            // awaited to its end right here.
            auto waiting = loopbackSignIn(start, io);
            answered = co_await std::move(waiting);
        } else {
            WebAuthRequest request;
            request.start = oauthStartUri(api, provider, pair.challenge, accountType, scheme, std::nullopt);
            // The session has to watch for the same scheme that the start address names as `app`,
            // so both come from one variable.
            request.callbackScheme = scheme;
            request.landingPage = signedInPage();
            auto waiting = webAuthReturn(facilities, std::move(request));
            answered = co_await std::move(waiting);
        }
    } catch (const platform::PlatformException& error) {
        if (error.code() == kCanceled)
            co_return OAuthOutcome::cancelled();
        co_return OAuthOutcome::failed(failedCode(provider));
    } catch (...) {
        // An expired loopback wait or a port that could not be bound ends here too, so the caller
        // sees a code such as "google_failed" and no exception.
        co_return OAuthOutcome::failed(failedCode(provider));
    }
    // The browser did not open.
    if (!answered)
        co_return OAuthOutcome::cancelled();
    co_return oauthReturnOutcome(*answered, provider, pair.verifier);
}

} // namespace

QCoro::Task<OAuthOutcome> SystemOAuthWindow::signIn(ControlApi& api, QString provider,
                                                    std::optional<QString> accountType) {
    // The fields are passed by value and nothing of the window is read after the await, which is
    // what lets the window go while the browser is open.
    auto running =
        signInThroughBrowser(api, std::move(provider), std::move(accountType), scheme, loopback, facilities);
    co_return co_await std::move(running);
}

bool oauthProviderOffered(const QString& provider) {
    return regionHas(signInService(provider));
}

QUrl oauthStartUri(const ControlApi& api, const QString& provider, const QString& challenge,
                   const std::optional<QString>& accountType, const QString& scheme,
                   std::optional<quint16> loopbackPort) {
    // The path starts with a slash, so it replaces any path of the base address. Encoding the
    // provider keeps a slash in it from adding a path segment.
    QUrl start = api.baseUri().resolved(
        QUrl(QStringLiteral("/api/auth/oauth/") + encoded(provider) + QStringLiteral("/start")));
    // Each text value is encoded on its own, so an "&" inside one becomes "%26" and can't start a
    // new parameter. With the port 51234 the query ends in "&loopback=51234"; without a port that
    // parameter is left out.
    QString query =
        QStringLiteral("app=") + encoded(scheme) + QStringLiteral("&app_challenge=") + encoded(challenge);
    if (accountType)
        query += QStringLiteral("&account_type=") + encoded(*accountType);
    if (loopbackPort)
        query += QStringLiteral("&loopback=") + QString::number(*loopbackPort);
    // The query is already encoded, and strict mode keeps Qt from repairing it.
    start.setQuery(query, QUrl::StrictMode);
    return start;
}

OAuthOutcome oauthReturnOutcome(const QUrl& answered, const QString& provider, const QString& verifier) {
    const QUrlQuery query(answered);
    // A usable code wins over an error in the same address. An empty, repeated or overlong code is
    // passed over, and the error decides.
    if (const std::optional<QString> code = onlyValue(query, QStringLiteral("code"));
        code && !code->isEmpty() && code->size() <= kLongestCode)
        return OAuthOutcome::signedIn(oauthAppToken(*code, verifier));
    QString error = onlyValue(query, QStringLiteral("error")).value_or(QString());
    // A return with neither a usable code nor an error still needs a code to report: for the
    // provider "google" that is "google_failed".
    if (error.isEmpty())
        error = failedCode(provider);
    if (error == u"cancelled")
        return OAuthOutcome::cancelled();
    return OAuthOutcome::failed(error);
}

std::unique_ptr<SystemOAuthWindow> openOAuthWindow(QObject* context) {
    auto window = std::make_unique<SystemOAuthWindow>();
    // The scheme does more than name the return address: it goes to the cloud as `app` and decides
    // whether Apple's own sheet may be used, so it has to be set before signIn.
    window->scheme = editionAbove(context) ? QStringLiteral("brenvik-business") : QStringLiteral("brenvik");
    return window;
}

} // namespace brenvik
