#include "brenvik_app/src/cloud/market_answer.h"

#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/business_localizations.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/renewal_lane.h"
#include "brenvik_app/src/cloud/stored_sign_in.h"
#include "brenvik_app/src/cloud/token_save_chain.h"
#include "brenvik_app/src/secure_vault.h"
#include "brenvik_environment/server_region.h"

#include "platform/async/clock.h"

#include <QLoggingCategory>

#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcMarketAnswer, "brenvik.cloud")

namespace brenvik {

namespace {

const TwoWordings signInToAnswer{u"Open Brenvik and sign in to answer.",
                                 u"برنویک را باز کنید و وارد شوید تا پاسخ دهید."};
const TwoWordings couldNotReach{u"Couldn’t reach Brenvik. Open the app to answer.",
                                u"ارتباط با برنویک برقرار نشد. برای پاسخ دادن، برنامه را باز کنید."};
const TwoWordings acceptedText{u"Accepted. The order is in your list.", u"پذیرفته شد. سفارش در فهرست شماست."};
const TwoWordings declinedText{u"Declined. The customer wasn’t charged.", u"رد شد. از مشتری پولی گرفته نشد."};

// The client's own hooks while this answer borrows it; put back however the answer ends.
class BorrowedHooks {
public:
    explicit BorrowedHooks(ControlApi& api)
        : _api(api)
        , _language(api.language())
        , _tokenSource(api.tokenSource) {}
    ~BorrowedHooks() {
        _api.setLanguage(std::move(_language));
        _api.tokenSource = std::move(_tokenSource);
    }
    BorrowedHooks(const BorrowedHooks&) = delete;
    BorrowedHooks& operator=(const BorrowedHooks&) = delete;

private:
    ControlApi& _api;
    std::function<QString()> _language;
    std::function<QCoro::Task<std::optional<QString>>()> _tokenSource;
};

QCoro::Task<std::optional<QString>> tokenAsGiven(QString token) {
    co_return token;
}

QCoro::Task<Prefs> currentPrefs() {
    auto loading = Prefs::load();
    const Prefs loaded = co_await std::move(loading);
    const std::optional<ServerRegion> region = currentRegion();
    if (!region)
        co_return loaded;
    co_return loaded.forRegion(regionName(*region));
}

// The secret store the application keeps its sign-in in.
QCoro::Task<std::shared_ptr<platform::SecureStore>> deviceSecrets() {
    // Test programs pass their own store: they never touch the session keyring or the user's token file.
    if (runsUnderTestHarness())
        throw std::logic_error("decideWithSavedSession needs a secret store under the test harness");
    auto opening = deviceSecretStore();
    std::shared_ptr<platform::SecureStore> secrets = co_await std::move(opening);
    co_return secrets;
}

// The access token to answer with: the stored one while it has more than 30 s left, else one renewed with
// the stored refresh token and saved back (refresh token first) before it is used; none without either.
// Renewals of the running keeper of this stored sign-in go first, so no refresh token is spent twice.
QCoro::Task<std::optional<QString>> savedAccessToken(ControlApi& api, std::shared_ptr<StoredSignIn> stored) {
    auto entering = RenewalLane::enter(stored->laneKey(), RenewalLane::Kind::savedSession);
    const RenewalLane::Turn turn = co_await std::move(entering);
    TokenSaveChain saves(stored);
    // What an earlier renewal stored is read only once it is all there.
    auto settling = saves.settled();
    co_await std::move(settling);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(api.clock().nowMs(), Qt::LocalTime);
    auto readingAccess = stored->storedAccessToken(now);
    std::optional<QString> access = co_await std::move(readingAccess);
    if (access)
        co_return access;
    auto readingRefresh = stored->refreshToken();
    const std::optional<QString> refresh = co_await std::move(readingRefresh);
    if (!refresh)
        co_return std::nullopt;
    auto renewing = api.refresh(*refresh);
    const Tokens renewed = co_await std::move(renewing);
    auto saving = saves.saveTokens(renewed);
    co_await std::move(saving);
    access = renewed.accessToken;
    co_return access;
}

} // namespace

QCoro::Task<QString> decideWithSavedSession(QString tenant, QString requestId, bool accepted,
                                            ControlApi* controlApi, Prefs* preferences,
                                            std::shared_ptr<platform::SecureStore> secrets) {
    std::optional<Prefs> given;
    if (preferences)
        given = *preferences;
    if (!given) {
        auto loading = currentPrefs();
        given = co_await std::move(loading);
    }
    Prefs prefs = *given;
    // Values the running application or another window saved meanwhile.
    prefs.reload();
    if (!secrets) {
        auto opening = deviceSecrets();
        secrets = co_await std::move(opening);
    }
    const auto stored = std::make_shared<StoredSignIn>(prefs, std::move(secrets));

    std::unique_ptr<ControlApi> ownApi;
    ControlApi* api = controlApi;
    if (!api) {
        ownApi = std::make_unique<ControlApi>(QUrl(apiBaseUrl()));
        api = ownApi.get();
    }

    const QDateTime now = QDateTime::fromMSecsSinceEpoch(api->clock().nowMs(), Qt::LocalTime);
    auto choosing = businessLocalizations(prefs, *stored, tenant, now);
    const std::shared_ptr<const AppLocalizations> wording = co_await std::move(choosing);
    const QString locale = wording->localeName();

    const BorrowedHooks hooks(*api);
    api->setLanguage([locale] { return locale; });
    try {
        auto finding = savedAccessToken(*api, stored);
        const std::optional<QString> token = co_await std::move(finding);
        if (!token)
            co_return inWording(signInToAnswer, locale);
        const QString bearer = *token;
        api->tokenSource = [bearer] { return tokenAsGiven(bearer); };
        auto answering = answerMarketRequest(*api, tenant, requestId, accepted);
        co_await std::move(answering);
    } catch (const ApiException& error) {
        // The status only: the request carried the person's tokens.
        qCInfo(lcMarketAnswer) << "Answering a market request with the saved sign-in failed with status"
                               << error.status();
        if (error.status() == 0)
            co_return inWording(couldNotReach, locale);
        co_return error.message();
    }
    co_return marketDecisionText(accepted, locale);
}

QString marketDecisionText(bool accepted, const QString& locale) {
    return inWording(accepted ? acceptedText : declinedText, locale);
}

} // namespace brenvik
