/*
 * Loads three service answers side by side and derives from them what a referral card shows. A
 * load replaces the parsed referral, the vouchers and the raw answers together, then emits one
 * change signal; the getters compute their texts, flags and lists from that state when read.
 * Loading needs both a start and a session, which may come in either order. A generation number
 * lets the newest load alone store its result or its failure.
 */
#include "brenvik_app/src/rewards/business_invite_card.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/rewards/rewards_api.h"
#include "brenvik_app/src/rewards/rewards_referral_words.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>

#include <array>
#include <exception>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(inviteCardLog, "brenvik.rewards.referral")

namespace fields = platform::fields;

// The order is a contract: loadNow() keeps the answers in this order, and the code reads them by
// index, 0 for the referral, 1 for the vouchers and 2 for the conditions. Reordering the paths
// means changing those indexes too.
const std::array<const char*, 3> kInviteCardPaths{"/api/market/me/referral", "/api/market/me/vouchers",
                                                  "/api/market/growth/conditions"};

// The restaurant plans of the conditions answer, in order.
std::vector<Json> inviteCardPlans(const Json& conditions) {
    std::vector<Json> plans;
    for (const Json& plan : jsonMaps(fields::member(fields::member(conditions, "rewards_v2"), "plans"))) {
        if (platform::stringOf(fields::member(plan, "programme")) == u"restaurant")
            plans.push_back(plan);
    }
    return plans;
}

} // namespace

// Reads the answer leniently: a count or amount that isn't a number becomes 0, and the referral is
// enabled only by a JSON true, not by a string or a number.
MyReferral MyReferral::fromJson(const Json& value) {
    MyReferral referral;
    const Json& business = fields::member(value, "business");
    referral.businessEnabled = fields::member(business, "enabled") == Json(true);
    const Json& joined = fields::member(business, "joined");
    referral.businessJoined = joined.is_number() ? fields::truncatedInteger(joined) : 0;
    const Json& earned = fields::member(business, "earned_pence");
    referral.businessEarnedPence = earned.is_number() ? fields::truncatedInteger(earned) : 0;
    // Only an explicit false says the amount is exact.
    referral.businessEarnedRounded = fields::member(business, "earned_rounded") != Json(false);
    referral.businessConditions = platform::stringOf(fields::member(business, "conditions"));
    referral.businessLink = platform::stringOf(fields::member(value, "business_link"));
    return referral;
}

BusinessInviteCardState::BusinessInviteCardState(QObject* parent)
    : Notifier(parent) {}

QObject* BusinessInviteCardState::sessionObject() const {
    return _session.data();
}

// An object of another type casts to null and so clears the session. Answers already loaded stay
// when the session changes. If the first load is still running, a new session starts a second one,
// and the generation check drops the first.
void BusinessInviteCardState::setSessionObject(QObject* session) {
    auto* given = qobject_cast<CloudSession*>(session);
    if (given == _session)
        return;
    _session = given;
    emit changed();
    // A card started before its session was handed over loads once it has one.
    if (_started && !_answers && !_failed && _session)
        load();
}

void BusinessInviteCardState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void BusinessInviteCardState::setOffersGiven(bool given) {
    if (given == _offersGiven)
        return;
    _offersGiven = given;
    emit changed();
}

QDateTime BusinessInviteCardState::now() const {
    return _now ? *_now : QDateTime::currentDateTimeUtc();
}

bool BusinessInviteCardState::canRefer() const {
    return _answers && _referral.businessEnabled && !_referral.businessLink.isEmpty();
}

bool BusinessInviteCardState::hasCredit() const {
    // Taken once, so the vouchers are all judged at the same instant.
    const QDateTime at = now();
    for (const Voucher& voucher : _vouchers) {
        if (voucher.isReferralCredit(at))
            return true;
    }
    return false;
}

bool BusinessInviteCardState::shown() const {
    return _answers && (canRefer() || hasCredit());
}

// Referring wins over credit: a person who has both gets the referral title.
QString BusinessInviteCardState::title() const {
    return referral_words::word(_wording,
                                canRefer() ? QStringLiteral("referTitle") : QStringLiteral("creditTitle"));
}

QString BusinessInviteCardState::joinedText() const {
    return referral_words::joinedLine(_wording, _referral.businessJoined);
}

QString BusinessInviteCardState::earnedText() const {
    return referral_words::earnedLine(_wording, _referral.businessEarnedPence,
                                      _referral.businessEarnedRounded);
}

QString BusinessInviteCardState::host() const {
    return referral_words::linkHost(_referral.businessLink);
}

// Built from the raw answer and not from the parsed vouchers, so the maps keep fields that Voucher
// doesn't hold.
QVariantList BusinessInviteCardState::voucherMaps() const {
    QVariantList maps;
    if (!_answers)
        return maps;
    for (const Json& voucher : jsonMaps(fields::member((*_answers)[1], "vouchers")))
        maps << platform::toVariant(voucher);
    return maps;
}

bool BusinessInviteCardState::termsShown() const {
    if (!canRefer())
        return false;
    // Dereferencing is valid here because canRefer() is true only once the answers are set.
    const Json& rewards = fields::member((*_answers)[2], "rewards_v2");
    return fields::member(rewards, "enabled") == Json(true) && !inviteCardPlans((*_answers)[2]).empty();
}

// Lists the restaurant plans even when the programme is off or the person can't refer;
// termsShown() is what decides on the section.
QVariantList BusinessInviteCardState::plans() const {
    QVariantList rows;
    if (!_answers)
        return rows;
    for (const Json& plan : inviteCardPlans((*_answers)[2])) {
        rows << QVariantMap{
            {QStringLiteral("text"), platform::stringOf(fields::member(plan, "text"))},
            {QStringLiteral("results"), referral_words::restaurantPlanResults(_wording, plan)}};
    }
    return rows;
}

QString BusinessInviteCardState::termsUrl() const {
    return currentRegionUrl() + QStringLiteral("/rewards-terms/");
}

QVariantMap BusinessInviteCardState::words() const {
    return referral_words::words(_wording);
}

void BusinessInviteCardState::start() {
    if (_started)
        return;
    // Set even when there is no session yet: loadNow() then returns at once, and
    // setSessionObject() sees this flag and loads later.
    _started = true;
    load();
}

// Leaves the failed flag as it is until a load succeeds. Marking the card as started makes a later
// start() do nothing.
void BusinessInviteCardState::retry() {
    _started = true;
    load();
}

void BusinessInviteCardState::load() {
    platform::startGuarded(this, loadNow(), [](QString failure) {
        qCWarning(inviteCardLog) << "referral card load failed:" << failure;
    });
}

QCoro::Task<void> BusinessInviteCardState::loadNow() {
    // The card can be destroyed while this coroutine is suspended, so members may be touched after
    // an await only once this pointer has been checked.
    const QPointer<BusinessInviteCardState> self(this);
    if (!_session)
        co_return;
    // Numbered after the session check, so a call without a session doesn't displace a running
    // load. If load 1 is waiting when a retry becomes load 2, load 1 resumes, finds 2 instead of 1
    // and stores nothing.
    const qint64 mine = ++_generation;
    ControlApi& api = _session->api();
    // All three are under way before the first is awaited.
    std::vector<QCoro::Task<Json>> asking;
    for (const char* path : kInviteCardPaths)
        asking.push_back(api.send(QByteArrayLiteral("GET"), QString::fromLatin1(path)));
    std::vector<Json> answers;
    std::exception_ptr failure;
    // The remaining requests are still awaited after one fails, and the first failure is the one
    // kept. The loop uses only locals, since the card may be gone by then.
    for (QCoro::Task<Json>& task : asking) {
        try {
            Json answer = co_await std::move(task);
            answers.push_back(std::move(answer));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // A later load (a retry) owns the card now.
    if (!self || self->_generation != mine)
        co_return;
    // Must come before the indexed reads: after a failure the vector is short and its positions
    // shift. If the first request fails, the voucher answer sits at index 0.
    if (failure) {
        qCInfo(inviteCardLog) << "referral card load failed:" << platform::failureMessage(failure);
        // Answers from an earlier good load are kept, so the card can be both shown and failed.
        _failed = true;
        emit changed();
        co_return;
    }
    // Parsing comes before the move below, which empties the local vector. The signal waits until
    // the members agree with each other, because listeners read them through the getters.
    _referral = MyReferral::fromJson(answers[0]);
    _vouchers.clear();
    for (const Json& voucher : jsonMaps(fields::member(answers[1], "vouchers")))
        _vouchers.push_back(Voucher::fromJson(voucher));
    _answers = std::move(answers);
    _failed = false;
    emit changed();
}

// With no link the clipboard keeps its content. A null or hidden context still gets the copy, just
// without the message. Standard exceptions end in the log and don't reach the caller.
void BusinessInviteCardState::copyLink(QQuickItem* context) {
    try {
        const QString whole = link();
        if (whole.isEmpty())
            return;
        QGuiApplication::clipboard()->setText(whole);
        if (context && context->isVisible())
            harlune::ui::showSnack(context, referral_words::word(_wording, QStringLiteral("linkCopied")));
    } catch (const std::exception& error) {
        qCWarning(inviteCardLog) << "copying the referral link failed:" << error.what();
    }
}

} // namespace brenvik

#include "moc_business_invite_card.cpp"
