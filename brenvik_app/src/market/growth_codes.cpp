/*
 * Carries a growth code from installation to redemption, with the preferences as the shared store
 * between the steps. The first open may store a code and a reward touch from the install referrer;
 * while signed out, a waiting code is turned into a place touch, and after sign-in it is redeemed
 * and removed. The coroutines can outlive this object, so they copy the preferences up front and
 * test a QPointer after a suspension before they use members again. A generation number, noted
 * before a redemption, keeps its outcome from being published after a reset.
 */
#include "brenvik_app/src/market/growth_codes.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/market/growth_code.h"
#include "brenvik_app/src/market/market_api.h"
#include "brenvik_app/src/market/market_api_install_referrer.h"
#include "brenvik_app/src/market/referred_by.h"
#include "brenvik_app/src/market/restaurant_touch.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrlQuery>

#include <exception>
#include <utility>

namespace brenvik::market {

namespace {

Q_LOGGING_CATEGORY(growthCodesLog, "brenvik.market.growth")

const QString growthRewardTouchKey = QStringLiteral("brenvik.growth.reward_touch");
const QString growthFirstOpenKey = QStringLiteral("brenvik.growth.first_open");

// No answer, too many requests or a server fault: the code is tried again on a later run.
bool growthTriesAgain(int status) {
    return status == 0 || status == 429 || status >= 500;
}

// Status 0 counts as "no answer" in growthTriesAgain(), so a redemption cut off by the object's
// end leaves the code stored for a later run.
ApiException growthGone() {
    return ApiException(0, QStringLiteral("cancelled"), QStringLiteral("The customer session has ended."));
}

// Removes the waiting code only when it is still the one just redeemed: a code stored meanwhile (an invite
// link opened during the request) waits for its own turn. Its silent flag is left alone, since the store of
// a new code writes that flag first and clearing it here could land between the two writes.
QCoro::Task<void> growthForget(Prefs prefs, QString redeemed) {
    // A code already removed compares unequal as well, so this also ends quietly when there is
    // nothing left to remove.
    if (prefs.server().getString(growthCodeKey) != redeemed)
        co_return;
    QCoro::Task<void> removing = prefs.server().remove(growthCodeKey);
    co_await std::move(removing);
}

// A missing key and a value that is not a string both give none, so a caller has a single case to
// test.
std::optional<QString> growthText(const Json& answer, const char* key) {
    const auto found = answer.find(key);
    if (found == answer.end() || !found->is_string())
        return std::nullopt;
    return platform::toQString(found->get<std::string>());
}

} // namespace

GrowthCodes::GrowthCodes(MarketApi& market, Prefs prefs, SignedInTest isSignedIn,
                         ReferrerSource installReferrer, QObject* parent)
    : platform::Notifier(parent)
    , _market(market)
    , _prefs(std::move(prefs))
    , _isSignedIn(std::move(isSignedIn))
    , _installReferrer(installReferrer ? std::move(installReferrer)
                                       : ReferrerSource(&PlayInstallReferrer::referrer)) {}

// Read from the preferences on each call, so a code stored by other code during a request is seen
// on the next look. An empty stored text counts as no code.
std::optional<QString> GrowthCodes::waitingCode() const {
    std::optional<QString> code = _prefs.server().getString(growthCodeKey);
    if (code && code->isEmpty())
        return std::nullopt;
    return code;
}

void GrowthCodes::publish(CodeOutcome outcome) {
    // The result is stored before the listeners run, so they read the new value; after disposal it
    // is stored without a notification.
    _result = std::move(outcome);
    if (!isDisposed())
        notifyListeners();
}

QCoro::Task<CodeResult> GrowthCodes::redeem(QString raw) {
    const QString code = normaliseCode(raw);
    if (code.isEmpty())
        throw ApiException(400, QStringLiteral("no_code"), QString::fromLatin1(badCodeMessage));
    const QPointer<GrowthCodes> self(this);
    // Taken before the first suspension: once this object is gone, _market can no longer be
    // reached through it.
    MarketApi& market = _market;
    try {
        QCoro::Task<Json> claiming = market.claimRestaurantCode(code, platformName());
        Json answer = co_await std::move(claiming);
        co_return CodeResult{std::move(answer)};
    } catch (const ApiException& error) {
        // "no_code": no restaurant has it, so it may be a friend's referral code.
        if (error.code() != QLatin1String("no_code"))
            throw;
    }
    // The market client lives as long as its owner, the session, which owns this object too.
    if (!self)
        throw growthGone();
    // Awaited after the handler, because C++ does not allow co_await inside a catch block. Only a
    // "no_code" refusal gets here; a success has returned and other errors were thrown on.
    QCoro::Task<Json> referring = market.claimReferral(code);
    const Json referral = co_await std::move(referring);
    // Nothing shows the referral's values, but an answer that cannot be read fails the claim.
    static_cast<void>(ReferredBy::read(referral));
    co_return CodeResult{};
}

QCoro::Task<void> GrowthCodes::applyPending() {
    // Checked and then set below without a suspension in between, so two calls cannot both enter
    // the loop.
    if (_busy || !_isSignedIn() || !waitingCode())
        co_return;
    const QPointer<GrowthCodes> self(this);
    Prefs prefs = _prefs;
    _busy = true;
    std::exception_ptr unexpected;
    try {
        while (self && _isSignedIn()) {
            const std::optional<QString> code = waitingCode();
            if (!code)
                break;
            // Read together with the code, before the request: a code stored during the request
            // may already have changed the flag, which would then belong to the other code.
            const bool silent = prefs.server().getBool(growthCodeSilentKey).value_or(false);
            // A reset() during the request makes the two numbers differ, for example 3 noted and 4
            // now, and the outcome is then not shown. The code is still removed, since it has been
            // answered.
            const int generation = _generation;
            std::optional<CodeResult> result;
            std::optional<ApiException> refused;
            try {
                QCoro::Task<CodeResult> redeeming = redeem(*code);
                result = co_await std::move(redeeming);
            } catch (const ApiException& error) {
                // Copied out of the handler, because the removal below has to be awaited and that
                // is not possible inside a catch block.
                refused = error;
            }
            // Leaves the loop with the code still stored. Going round again would repeat the same
            // request at once: a 503 ends the run here, while a 404 goes on to the removal.
            if (refused && growthTriesAgain(refused->status()))
                break;
            const bool current = self && _generation == generation;
            // A success is published before the code is removed, a refusal after it. The removal
            // suspends, so the refusal tests the object and the generation again instead of using
            // the earlier answer.
            if (result && current && !silent)
                publish(CodeOutcome{std::nullopt, std::move(result)});
            QCoro::Task<void> forgetting = growthForget(prefs, *code);
            co_await std::move(forgetting);
            if (refused && !silent && self && _generation == generation)
                publish(CodeOutcome{refused->message(), std::nullopt});
            // Another turn only for a code stored while this one was redeemed.
        }
    } catch (...) {
        // Held until the busy flag is cleared; if it left the function from here, _busy would stay
        // true and later runs would return at once.
        unexpected = std::current_exception();
    }
    if (self)
        _busy = false;
    if (unexpected)
        std::rethrow_exception(unexpected);
}

QCoro::Task<void> GrowthCodes::afterSignIn() {
    const QPointer<GrowthCodes> self(this);
    Prefs prefs = _prefs;
    try {
        // The attribution that firstOpen() kept, if there is one. It is removed only once the
        // event has been sent, so a failed request leaves it stored.
        const std::optional<QString> touch = prefs.server().getString(growthRewardTouchKey);
        QCoro::Task<Json> sending = _market.sendGrowthEvent(QStringLiteral("registration"),
                                                            prefs.growthInstallId(), platformName(), touch);
        co_await std::move(sending);
        QCoro::Task<void> removing = prefs.server().remove(growthRewardTouchKey);
        co_await std::move(removing);
    } catch (const std::exception& error) {
        qCInfo(growthCodesLog).noquote() << "The registration event was not sent:" << error.what();
    }
    // The registration event may fail without stopping the redemption, but applyPending() needs a
    // living object.
    if (!self)
        co_return;
    QCoro::Task<void> applying = applyPending();
    co_await std::move(applying);
}

QCoro::Task<void> GrowthCodes::attributionArrival() {
    const std::optional<QString> code = waitingCode();
    // Signed in, the code is redeemed by applyPending() instead, so no arrival is reported.
    if (!code || _isSignedIn())
        co_return;
    Prefs prefs = _prefs;
    try {
        RequestOptions options;
        options.signedIn = false;
        options.body = Json{{"code", platform::toStdString(*code)}, {"via", "code"}};
        QCoro::Task<Json> sending = _market.api().send(
            QByteArrayLiteral("POST"), QStringLiteral("/api/market/attribution/arrival"), std::move(options));
        const Json answer = co_await std::move(sending);
        const std::optional<QString> token = growthText(answer, "arrival_token");
        const std::optional<QString> site = growthText(answer, "site");
        const std::optional<QString> sig = growthText(answer, "s");
        // The touch is built from all three values, so an answer that lacks one leaves the stored
        // touches as they are.
        if (!token || !site || !sig)
            co_return;
        const RestaurantTouch touch{QStringLiteral("place"), *site, *sig, *token, false};
        QStringList touches;
        // The new touch replaces an earlier one of the same site and goes last: sites A, B and a
        // new A become B, A. Texts that cannot be read are carried over unchanged.
        for (const QString& text : RestaurantTouch::stored(prefs)) {
            const std::optional<RestaurantTouch> stored = RestaurantTouch::read(text);
            if (!stored || stored->site != touch.site)
                touches.append(text);
        }
        touches.append(touch.text());
        QCoro::Task<void> saving = RestaurantTouch::saveAll(prefs, std::move(touches));
        co_await std::move(saving);
    } catch (const std::exception& error) {
        // The message is the service's sentence; the code and the arrival token are never logged.
        qCInfo(growthCodesLog).noquote() << "The code's arrival was not recorded:" << error.what();
    }
}

QCoro::Task<void> GrowthCodes::firstOpen() {
    Prefs prefs = _prefs;
    if (prefs.server().getBool(growthFirstOpenKey).value_or(false))
        co_return;
    const QPointer<GrowthCodes> self(this);
    MarketApi& market = _market;
    QCoro::Task<std::optional<QString>> asking = _installReferrer();
    const std::optional<QString> referrer = co_await std::move(asking);
    if (!self)
        co_return;
    std::optional<QString> attribution;
    if (referrer) {
        const QUrlQuery query(*referrer);
        // The referrer is read as a URL query: "brenvik_at=x1&b=2" gives "x1". Without that item
        // the attribution stays none and the event below reports "none" instead of "link".
        if (query.hasQueryItem(QStringLiteral("brenvik_at")))
            attribution = query.queryItemValue(QStringLiteral("brenvik_at"), QUrl::FullyDecoded);
    }
    std::optional<int> failedStatus;
    try {
        if (referrer) {
            QCoro::Task<InstallClaim> claiming = market.installClaim(*referrer);
            const InstallClaim claim = co_await std::move(claiming);
            if (claim.verified) {
                if (attribution) {
                    QCoro::Task<void> keeping = prefs.server().setString(growthRewardTouchKey, *attribution);
                    co_await std::move(keeping);
                }
                const QString code = normaliseCode(claim.code.value_or(QString()));
                // A code already waiting wins over the one from the installation.
                if (!code.isEmpty() && !prefs.server().getString(growthCodeKey)) {
                    QCoro::Task<void> storing = saveGrowthCode(prefs, code, false);
                    co_await std::move(storing);
                }
            }
        }
        if (!self)
            co_return;
        // Runs after the installation's code was stored, so that code can be turned into a place
        // touch in this same run.
        QCoro::Task<void> arriving = attributionArrival();
        co_await std::move(arriving);
        if (!self)
            co_return;
        QCoro::Task<Json> sending = market.sendGrowthEvent(
            QStringLiteral("first_open"), prefs.growthInstallId(), platformName(), attribution,
            attribution ? QStringLiteral("link") : QStringLiteral("none"));
        co_await std::move(sending);
        // Set only after the event went through; an exception before this point skips it.
        QCoro::Task<void> marking = prefs.server().setBool(growthFirstOpenKey, true);
        co_await std::move(marking);
    } catch (const ApiException& error) {
        // Only the status is kept here, as the marker must be written with co_await outside the
        // handler. Exceptions of other types pass through and leave the marker unset.
        failedStatus = error.status();
    }
    // A 503 marks the report as done just as a 404 does; only status 0 leaves it open.
    if (failedStatus && *failedStatus != 0) {
        // The service answered: the report is not tried again.
        QCoro::Task<void> marking = prefs.server().setBool(growthFirstOpenKey, true);
        co_await std::move(marking);
    }
}

} // namespace brenvik::market

#include "moc_growth_codes.cpp"
