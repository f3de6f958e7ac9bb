#include "brenvik_app/src/cloud/browser_oauth.h"

#include "platform/async/clock.h"

#include <QUrlQuery>

#include <exception>

namespace brenvik {

namespace {

constexpr qsizetype kLongestCode = 2048;

// Nothing is pending where nothing can be kept.
class NothingKept : public platform::SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString /*name*/) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString /*name*/, std::optional<QString> /*value*/) override { co_return; }
};

// "brenvik-business://signed-in" and nothing else: no path, user or port.
bool isReturnLink(const QUrl& link) {
    return link.isValid() && link.scheme() == u"brenvik-business" && link.host() == u"signed-in" &&
           link.path().isEmpty() && link.userInfo().isEmpty() && link.port() == -1;
}

// The link's one code; none when it is missing, repeated or not 1 to 2048 characters long.
std::optional<QString> codeOf(const QUrl& link) {
    const QStringList codes = QUrlQuery(link).allQueryItemValues(QStringLiteral("code"), QUrl::FullyDecoded);
    if (codes.size() != 1 || codes.front().isEmpty() || codes.front().size() > kLongestCode)
        return std::nullopt;
    return codes.front();
}

} // namespace

QString oauthAppToken(const QString& code, const QString& verifier) {
    return QStringLiteral("oauth:app:") + code + QLatin1Char(':') + verifier;
}

void BrowserOAuth::Waiter::finish(std::optional<QString> token) {
    if (_value)
        return;
    _value = std::move(token);
    _wake.wake();
}

QCoro::Task<std::optional<QString>> BrowserOAuth::Waiter::result() {
    while (!_value)
        co_await _wake.wait();
    // A copy: every wait answers the same token.
    std::optional<QString> token = *_value;
    co_return token;
}

BrowserOAuth::BrowserOAuth(std::shared_ptr<platform::SecureStore> secrets, const platform::Clock& clock,
                           platform::UrlOpener open)
    : _vault(std::move(secrets))
    , _clock(&clock)
    , _open(open ? std::move(open) : platform::systemUrlOpener()) {}

BrowserOAuth& BrowserOAuth::instance() {
    static BrowserOAuth receiver(std::make_shared<NothingKept>(), platform::systemClock());
    return receiver;
}

void BrowserOAuth::use(std::shared_ptr<platform::SecureStore> secrets, const platform::Clock& clock) {
    _vault = OAuthVault(std::move(secrets));
    _clock = &clock;
}

QCoro::Task<std::optional<QString>> BrowserOAuth::handle(QUrl link, QUrl apiBase) {
    if (!isReturnLink(link))
        co_return std::nullopt;
    const OAuthVault vault = _vault;
    const platform::Clock* clock = _clock;
    const std::shared_ptr<Turn> mine = std::make_shared<Turn>();
    const std::shared_ptr<Turn> previous = std::exchange(_tail, mine);
    while (previous && !previous->done)
        co_await previous->wake.wait();

    std::optional<QString> token;
    std::exception_ptr failure;
    try {
        auto reading = tokenOf(std::move(link), std::move(apiBase), vault, clock);
        token = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    mine->done = true;
    mine->wake.wake();
    if (failure)
        std::rethrow_exception(failure);
    co_return token;
}

QCoro::Task<std::optional<QString>> BrowserOAuth::tokenOf(QUrl link, QUrl apiBase, OAuthVault vault,
                                                          const platform::Clock* clock) {
    auto reading = vault.read();
    const std::optional<PendingBrowserSignIn> pending = co_await std::move(reading);
    if (!pending)
        co_return std::nullopt;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock->nowMs(), Qt::UTC);
    // A record whose time cannot be read is as void as an expired one.
    if (!pending->expires.isValid() || pending->expires <= now || pending->origin != originOf(apiBase)) {
        auto removing = vault.erase();
        co_await std::move(removing);
        co_return std::nullopt;
    }
    // A code that cannot be one leaves the record for the real return.
    const std::optional<QString> code = codeOf(link);
    if (!code)
        co_return std::nullopt;
    auto removing = vault.erase();
    co_await std::move(removing);
    QString token = oauthAppToken(*code, pending->verifier);
    if (!pending->fresh)
        co_return token;
    // The sign-in that waits takes it; without one nobody asked for this token, so it goes unused.
    if (waiting && !waiting->finished())
        waiting->finish(std::move(token));
    co_return std::nullopt;
}

} // namespace brenvik
