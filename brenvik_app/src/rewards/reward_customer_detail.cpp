/*
 * Loads one reward customer page by page and derives the texts of the detail view from the last
 * good answer. open(), the page steps and retry() all go through startLoad() to _load(), which
 * numbers each request and drops outcomes that a newer one has overtaken. The getters format _data
 * at each read, so a new wording takes effect without a request. Operations, tenant and customer
 * id are read when a load starts, so they have to be in place before open().
 */
#include "brenvik_app/src/rewards/reward_customer_detail.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/rewards/customer_order_tile.h"
#include "brenvik_app/src/rewards/rewards_api.h"
#include "brenvik_app/src/rewards/rewards_customers_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRewardCustomerDetail, "brenvik.rewards.detail")

namespace brenvik {
namespace {

// Null stands for a missing key. The reference can point into _data, so it must not be kept across
// a load that replaces the answer.
const Json& customerDetailField(const Json& record, const char* key) {
    static const Json none;
    if (!record.is_object())
        return none;
    const auto found = record.find(key);
    return found == record.end() ? none : *found;
}

} // namespace

RewardCustomerDetailState::RewardCustomerDetailState(QObject* parent)
    : platform::Notifier(parent) {}

RewardCustomerDetailState::~RewardCustomerDetailState() {
    _closed = true;
}

// Operations set here take precedence over the session; setting them neither emits changed() nor
// starts a load.
void RewardCustomerDetailState::setOps(RewardCustomersOps ops) {
    _ops = std::move(ops);
}

void RewardCustomerDetailState::setSessionObject(QObject* session) {
    if (session == _session)
        return;
    // An object of another type is refused and the former session stays in place. Null passes,
    // which clears the session.
    if (session && !qobject_cast<CloudSession*>(session)) {
        qCWarning(lcRewardCustomerDetail)
            << "The customer detail needs a cloud session, not" << session->metaObject()->className();
        return;
    }
    _session = session;
    emit changed();
}

void RewardCustomerDetailState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
}

void RewardCustomerDetailState::setCustomerId(const QString& id) {
    if (id == _customerId)
        return;
    // Only stores the id; the next load that starts will ask for it.
    _customerId = id;
    emit changed();
}

void RewardCustomerDetailState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QString RewardCustomerDetailState::detailText(const char* key) const {
    return _data ? platform::stringOf(customerDetailField(*_data, key)) : QString();
}

QString RewardCustomerDetailState::heading() const {
    if (!_data)
        return QString();
    const Json& name = customerDetailField(*_data, "name");
    // The first name stands in when the name is null or absent; a name that is present but empty
    // is kept.
    return name.is_null() ? detailText("first_name") : platform::stringOf(name);
}

QString RewardCustomerDetailState::phone() const {
    return detailText("phone");
}

QString RewardCustomerDetailState::email() const {
    return detailText("email");
}

QString RewardCustomerDetailState::pointsText() const {
    if (!_data)
        return QString();
    const Json& points = customerDetailField(*_data, "points");
    // Missing points hide the text altogether, whereas a balance of 0 is shown as "0 points".
    if (points.is_null())
        return QString();
    const QString shown = rewardsValueText(points);
    return inWording(_wording, shown + QChar(0x00A0) + QStringLiteral("امتیاز"),
                     shown + QStringLiteral(" points"));
}

QVariantList RewardCustomerDetailState::cards() const {
    QVariantList shownCards;
    if (!_data)
        return shownCards;
    for (const Json& card : jsonMaps(customerDetailField(*_data, "cards"))) {
        const QString stamps = rewardsValueText(customerDetailField(card, "stamps"));
        const QString ready = rewardsValueText(customerDetailField(card, "rewards_ready"));
        const QString toNext = rewardsValueText(customerDetailField(card, "to_next"));
        const QString persian = QStringLiteral("کارت مهر: ") + stamps + QStringLiteral(" ، ") + ready +
                                QChar(0x00A0) + QStringLiteral("هدیهٔ آمادهٔ دریافت ، ") + toNext +
                                QChar(0x00A0) + QStringLiteral("مهر دیگر تا هدیه");
        // With 3 stamps, 1 reward ready and 5 to go this reads "3 stamps · 1 free to claim ·
        // Collect 5 more".
        const QString english = stamps + QStringLiteral(" stamps · ") + ready +
                                QStringLiteral(" free to claim · Collect ") + toNext +
                                QStringLiteral(" more");
        shownCards.push_back(
            QVariantMap{{QStringLiteral("title"), platform::stringOf(customerDetailField(card, "name"))},
                        {QStringLiteral("text"), inWording(_wording, persian, english)}});
    }
    return shownCards;
}

QVariantList RewardCustomerDetailState::orders() const {
    QVariantList tiles;
    if (!_data)
        return tiles;
    // The tiles are built anew from the stored answer at each read, in the current wording.
    for (const Json& order : jsonMaps(customerDetailField(*_data, "orders")))
        tiles.push_back(CustomerOrderTileTexts::of(_wording, order).toMap());
    return tiles;
}

bool RewardCustomerDetailState::nextEnabled() const {
    // shown() has to come first: it guarantees that _data holds a value before it is dereferenced.
    return shown() && customerDetailField(*_data, "has_more") == Json(true);
}

QVariantMap RewardCustomerDetailState::words() const {
    return reward_customers_words::words(_wording);
}

RewardCustomersOps RewardCustomerDetailState::currentOps() {
    if (_ops.detail)
        return _ops;
    // A fresh API object is made for each load, so a changed session or tenant counts from the
    // next load on. With neither operations nor a session the result is empty, and _load() stops
    // there.
    if (auto* cloud = qobject_cast<CloudSession*>(_session.data()))
        return RewardCustomersOps::over(std::make_shared<RewardsApi>(cloud->api()), _tenant);
    return {};
}

void RewardCustomerDetailState::open() {
    // The request number is 0 only until the first load, so repeated calls start one load between
    // them.
    if (_requestNo == 0)
        startLoad();
}

void RewardCustomerDetailState::previousOrders() {
    // The guard keeps _page from going below 0. The page moves before the request and stays moved
    // if that fails, so retry() asks for the same page again.
    if (!previousEnabled())
        return;
    --_page;
    startLoad();
}

void RewardCustomerDetailState::nextOrders() {
    if (!nextEnabled())
        return;
    ++_page;
    startLoad();
}

void RewardCustomerDetailState::retry() {
    startLoad();
}

void RewardCustomerDetailState::close() {
    // Closing is final: no further load starts, and an answer still under way is dropped.
    _closed = true;
}

void RewardCustomerDetailState::startLoad() {
    if (_closed)
        return;
    platform::startGuarded(this, _load(), [](const QString& message) {
        qCWarning(lcRewardCustomerDetail) << "Loading a reward customer failed:" << message;
    });
}

QCoro::Task<void> RewardCustomerDetailState::_load() {
    // The object can be destroyed while the request is awaited; the guarded pointer shows that
    // afterwards.
    QPointer<RewardCustomerDetailState> self(this);
    const int number = ++_requestNo;
    // Announces that a request is pending. The old answer and any error stay until the outcome
    // arrives.
    emit changed();
    const RewardCustomersOps ops = currentOps();
    if (!ops.detail)
        co_return;
    const QString customerId = _customerId;
    // The cast comes before the product, which is therefore 64 bits wide. At 50 orders a page,
    // page 2 starts at offset 100.
    const qint64 offset = static_cast<qint64>(_page) * RewardCustomersPageState::pageSize;
    std::optional<Json> answer;
    QString failure;
    try {
        auto task = ops.detail(customerId, offset);
        answer = co_await std::move(task);
    } catch (...) {
        failure = apiErrorText(std::current_exception());
    }
    // self is tested first because the members may not be touched once the object is gone. If
    // request 2 starts while request 1 is awaited, the answer to 1 finds _requestNo at 2 and is
    // ignored.
    if (!self || _closed || _requestNo != number)
        co_return;
    _answeredNo = number;
    if (answer) {
        _data = std::move(answer);
        _error.reset();
    } else {
        // The former answer stays in _data, but shown() is false while an error is set; the next
        // success clears the error.
        _error = failure;
    }
    emit changed();
}

} // namespace brenvik

#include "moc_reward_customer_detail.cpp"
