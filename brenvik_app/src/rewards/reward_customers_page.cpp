/*
 * Runs the searchable, filtered list of reward customers: it asks for one page at a time and turns
 * each customer record into a title and a row text. Choices, page steps and searches change the
 * page state's fields and then call startLoad(); _load() empties the rows, sends the request and
 * fills the rows only if it is still the newest. RewardCustomerRows keeps the records beside their
 * rendered texts, so a change of wording renders them again without a request. RewardCustomersOps
 * hides the API behind two functions, which the customer detail uses as well.
 */
#include "brenvik_app/src/rewards/reward_customers_page.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/rewards/customer_order_tile.h"
#include "brenvik_app/src/rewards/rewards_api.h"
#include "brenvik_app/src/rewards/rewards_customers_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QStringList>

#include <cmath>

Q_LOGGING_CATEGORY(lcRewardCustomers, "brenvik.rewards")

namespace brenvik {
namespace {

// Each value is sent with the request and also completes the key of its label, "source." plus the
// value. A new entry therefore needs a word under that key too.
const QStringList& rewardCustomerSources() {
    static const QStringList sources{QStringLiteral("brenvik"), QStringLiteral("website"),
                                     QStringLiteral("guest")};
    return sources;
}

// These are the filters chooseFilter() accepts, shown in this order; their labels are found under
// "filter." plus the value.
const QStringList& rewardCustomerFilters() {
    static const QStringList filters{QStringLiteral("all"), QStringLiteral("recent"),
                                     QStringLiteral("frequent"), QStringLiteral("has_unpaid"),
                                     QStringLiteral("rewards_ready")};
    return filters;
}

// Gives a shared null for a missing key or a record that is not an object; otherwise the reference
// lives only as long as the record.
const Json& rewardCustomerField(const Json& record, const char* key) {
    static const Json none;
    if (!record.is_object())
        return none;
    const auto found = record.find(key);
    return found == record.end() ? none : *found;
}

// A count as a whole number: fractions are cut, anything but a number is none.
std::optional<qint64> rewardCustomerCount(const Json& value) {
    // Integers are taken directly, since a detour through double would lose precision above 2^53.
    if (value.is_number_integer())
        return value.get<qint64>();
    // NaN and infinity are kept away from the cast, whose result would be undefined for them. A
    // value of 2.9 gives 2.
    if (value.is_number_float() && std::isfinite(value.get<double>()))
        return static_cast<qint64>(std::trunc(value.get<double>()));
    return std::nullopt;
}

// "1 order" / "N orders" in English; the number, a no-break space and the word in Persian.
QString rewardCustomerCounted(const QString& wording, qint64 count, const char* one, const char* many,
                              const char16_t* persian) {
    // Persian uses the same noun after any number, so the singular and plural forms matter only in
    // English, where 0 gives "0 orders" and 1 gives "1 order".
    if (persianWording(wording))
        return QString::number(count) + QChar(0x00A0) + QString::fromUtf16(persian);
    return count == 1 ? QString::fromLatin1(one).arg(count) : QString::fromLatin1(many).arg(count);
}

// The parameters are taken by value so that they live in the coroutine's own frame. The request
// then does not depend on the closure that started it, nor on that closure's captures, while it is
// suspended.
QCoro::Task<Json> rewardCustomersThrough(std::shared_ptr<RewardsApi> api, QString tenant, QString filter,
                                         qint64 offset, QString search, QString source) {
    auto task = api->rewardCustomers(tenant, filter, offset, search, source);
    co_return co_await std::move(task);
}

QCoro::Task<Json> rewardCustomerDetailThrough(std::shared_ptr<RewardsApi> api, QString tenant,
                                              QString customerId, qint64 offset) {
    auto task = api->customerDetail(tenant, customerId, offset);
    co_return co_await std::move(task);
}

} // namespace

// Both functions share one API object and keep it alive. The tenant is fixed at this point; a
// later change needs new operations.
RewardCustomersOps RewardCustomersOps::over(std::shared_ptr<RewardsApi> api, QString tenant) {
    RewardCustomersOps ops;
    ops.customers = [api, tenant](QString filter, qint64 offset, QString search, QString source) {
        return rewardCustomersThrough(api, tenant, std::move(filter), offset, std::move(search),
                                      std::move(source));
    };
    ops.detail = [api, tenant](QString customerId, qint64 offset) {
        return rewardCustomerDetailThrough(api, tenant, std::move(customerId), offset);
    };
    return ops;
}

QString rewardCustomerTitle(const Json& customer) {
    const Json& name = rewardCustomerField(customer, "name");
    // Only a null or absent name gives way to the first name; an empty one is kept.
    const QString text = name.is_null() ? platform::stringOf(rewardCustomerField(customer, "first_name"))
                                        : platform::stringOf(name);
    // U+2068 and U+2069 isolate the name, so its own first strong letter sets its direction and a
    // Persian name does not reorder the text around it, or the reverse.
    return QChar(0x2068) + text + QChar(0x2069);
}

// Builds up to two lines: the contact details, then the figures in a fixed order. Counts that
// cannot be read are treated as 0 or left out, so a sparse record still gives a row.
QString rewardCustomerRowText(const QString& wording, const Json& customer) {
    const bool persian = persianWording(wording);
    const QString separator = QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' ');

    QStringList contact;
    for (const char* key : {"phone", "email"}) {
        const QString text = platform::stringOf(rewardCustomerField(customer, key));
        if (!text.isEmpty())
            contact << text;
    }

    QStringList figures;
    const std::optional<qint64> visits = rewardCustomerCount(rewardCustomerField(customer, "visits"));
    std::optional<qint64> orders = rewardCustomerCount(rewardCustomerField(customer, "order_count"));
    // Records without an order count use their visits instead: 3 visits and no "order_count" give
    // both "3 orders" and "3 visits".
    if (!orders)
        orders = visits;
    figures << rewardCustomerCounted(wording, orders.value_or(0), "%1 order", "%1 orders", u"سفارش");
    // Points are shown whenever the record has them, even 0, unlike stamps and ready rewards,
    // which appear only above zero.
    if (const Json& points = rewardCustomerField(customer, "points"); !points.is_null()) {
        const QString shown = rewardsValueText(points);
        figures << (persian ? shown + QChar(0x00A0) + QStringLiteral("امتیاز")
                            : shown + QStringLiteral(" points"));
    }
    if (const qint64 stamps = rewardCustomerCount(rewardCustomerField(customer, "stamps")).value_or(0);
        stamps > 0) {
        // The Persian text puts its label before the number, so the counting helper is reached
        // only in English and its Persian noun can stay empty.
        figures << (persian ? QStringLiteral("کارت مهر: ") + QString::number(stamps)
                            : rewardCustomerCounted(wording, stamps, "%1 stamp", "%1 stamps", u""));
    }
    if (const qint64 ready = rewardCustomerCount(rewardCustomerField(customer, "rewards_ready")).value_or(0);
        ready > 0) {
        figures << rewardCustomerCounted(wording, ready, "%1 free item to claim", "%1 free items to claim",
                                         u"هدیهٔ آمادهٔ دریافت");
    }
    figures << rewardCustomerCounted(wording, visits.value_or(0), "%1 visit", "%1 visits", u"بازدید");
    const qint64 total = rewardCustomerCount(rewardCustomerField(customer, "total_pence")).value_or(0);
    // The total is an amount in pence, shown in pounds; a missing total counts as 0.
    figures << isolatedNumber(wording, moneyExact(total, QStringLiteral("gbp")));
    // An unreadable last visit leaves its part out rather than show the words without a date.
    if (const QString date =
            rewardsLongDate(wording, platform::stringOf(rewardCustomerField(customer, "last_visit")));
        !date.isEmpty()) {
        figures << (persian ? QStringLiteral("آخرین بازدید ") : QStringLiteral("Last visit ")) + date;
    }

    QStringList lines;
    // Without a phone or email the first line is dropped, so the row does not begin with a blank
    // line.
    if (!contact.isEmpty())
        lines << contact.join(separator);
    lines << figures.join(separator);
    // Digits are converted last, over the finished text, which includes the phone number and the
    // date.
    return localDigits(wording, lines.join(QLatin1Char('\n')));
}

RewardCustomerRows::RewardCustomerRows(QObject* parent)
    : QAbstractListModel(parent) {}

int RewardCustomerRows::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(_shown.size());
}

QVariant RewardCustomerRows::data(const QModelIndex& index, int role) const {
    // Refuses invalid indexes, those of another model and rows out of range before the row is used
    // as an unchecked vector subscript.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Shown& shown = _shown[static_cast<std::size_t>(index.row())];
    switch (role) {
    case CustomerIdRole:
        return shown.id;
    // The display role gives the title too, so a view that knows no custom roles still shows
    // something useful.
    case Qt::DisplayRole:
    case TitleRole:
        return shown.title;
    case RowTextRole:
        return shown.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> RewardCustomerRows::roleNames() const {
    return {{CustomerIdRole, "customerId"}, {TitleRole, "title"}, {RowTextRole, "rowText"}};
}

// Renders a record once, when it is added or the wording changes; data() then only returns stored
// strings. The result depends on _wording, so a new wording makes the stored texts stale.
RewardCustomerRows::Shown RewardCustomerRows::shownOf(const Json& customer) const {
    return {rewardsValueText(rewardCustomerField(customer, "customer_id")), rewardCustomerTitle(customer),
            rewardCustomerRowText(_wording, customer)};
}

void RewardCustomerRows::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // _customers and _shown run in parallel: entry i of one belongs to entry i of the other, and
    // any change has to keep both the same length.
    for (std::size_t i = 0; i < _customers.size(); ++i)
        _shown[i] = shownOf(_customers[i]);
    // With no rows the last index would be -1, so nothing is announced. Without a list of roles
    // the signal covers all of them.
    if (!_shown.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

void RewardCustomerRows::clear() {
    // An empty list must return early, because a removal from row 0 to row -1 is not a valid
    // range.
    if (_shown.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
    _customers.clear();
    _shown.clear();
    endRemoveRows();
}

void RewardCustomerRows::append(std::vector<Json> customers) {
    if (customers.empty())
        return;
    const int first = rowCount();
    // The range is announced before the vectors grow, as the model contract demands, and its last
    // row is inclusive: 20 customers added to 50 rows take rows 50 to 69.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(customers.size()) - 1);
    _shown.reserve(_shown.size() + customers.size());
    for (Json& customer : customers) {
        // The text is rendered before the record is moved away; in the other order it would be
        // read from an emptied record.
        _shown.push_back(shownOf(customer));
        _customers.push_back(std::move(customer));
    }
    endInsertRows();
}

// Views see a removal followed by an insertion, not a model reset. An empty list simply leaves the
// model empty.
void RewardCustomerRows::replace(std::vector<Json> customers) {
    clear();
    append(std::move(customers));
}

// The rows have the page state as their parent and are deleted with it.
RewardCustomersPageState::RewardCustomersPageState(QObject* parent)
    : platform::Notifier(parent)
    , _rows(new RewardCustomerRows(this)) {}

RewardCustomersPageState::~RewardCustomersPageState() {
    _closed = true;
}

void RewardCustomersPageState::setOps(RewardCustomersOps ops) {
    // These operations win over the session. They are picked up by the next load; setting them
    // starts none.
    _ops = std::move(ops);
}

void RewardCustomersPageState::setSessionObject(QObject* session) {
    if (session == _session)
        return;
    // A foreign object is logged and refused, leaving the former session; null is accepted and
    // clears it.
    if (session && !qobject_cast<CloudSession*>(session)) {
        qCWarning(lcRewardCustomers) << "The reward customers page needs a cloud session, not"
                                     << session->metaObject()->className();
        return;
    }
    _session = session;
    emit changed();
}

void RewardCustomersPageState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
}

void RewardCustomersPageState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The rows are rendered in the new wording before changed() goes out, so a listener finds both
    // in step.
    _rows->setWording(wording);
    emit changed();
}

void RewardCustomersPageState::setSearchText(const QString& text) {
    if (text == _search)
        return;
    // Typing only stores the text and sends nothing. Any load that starts later reads it, whether
    // from submitSearch() or another action.
    _search = text;
    emit changed();
}

QVariantList RewardCustomersPageState::sources() const {
    QVariantList choices;
    for (const QString& value : rewardCustomerSources()) {
        choices.push_back(
            QVariantMap{{QStringLiteral("value"), value},
                        {QStringLiteral("label"),
                         reward_customers_words::word(_wording, QStringLiteral("source.") + value)}});
    }
    return choices;
}

QVariantList RewardCustomersPageState::filters() const {
    QVariantList choices;
    for (const QString& value : rewardCustomerFilters()) {
        choices.push_back(
            QVariantMap{{QStringLiteral("value"), value},
                        {QStringLiteral("label"),
                         reward_customers_words::word(_wording, QStringLiteral("filter.") + value)}});
    }
    return choices;
}

QVariantMap RewardCustomersPageState::words() const {
    return reward_customers_words::words(_wording);
}

RewardCustomersOps RewardCustomersPageState::currentOps() {
    // Only the list operation is tested here, as this page does not use the detail one. Otherwise
    // a new API object is made from the current session and tenant, or empty operations are
    // returned when there is no session.
    if (_ops.customers)
        return _ops;
    if (auto* cloud = qobject_cast<CloudSession*>(_session.data()))
        return RewardCustomersOps::over(std::make_shared<RewardsApi>(cloud->api()), _tenant);
    return {};
}

void RewardCustomersPageState::open() {
    // Only the first call loads; once a request has been numbered, further calls do nothing.
    if (_requestNo == 0)
        startLoad();
}

void RewardCustomersPageState::chooseSource(const QString& source) {
    // Unknown values are ignored without a message. Choosing the current source again does load
    // anew.
    if (!rewardCustomerSources().contains(source))
        return;
    _source = source;
    // The page number belongs to the former selection, which may have had more pages, so a new one
    // starts at the first.
    _page = 0;
    startLoad();
}

void RewardCustomersPageState::chooseFilter(const QString& filter) {
    if (!rewardCustomerFilters().contains(filter))
        return;
    _filter = filter;
    _page = 0;
    startLoad();
}

void RewardCustomersPageState::submitSearch() {
    // A new search gives a new result list, so it starts from its first page.
    _page = 0;
    startLoad();
}

void RewardCustomersPageState::previous() {
    if (!previousEnabled())
        return;
    // The page has to move before the load, because _load() derives the offset from it.
    --_page;
    startLoad();
}

void RewardCustomersPageState::next() {
    if (!nextEnabled())
        return;
    ++_page;
    startLoad();
}

void RewardCustomersPageState::retry() {
    // Page, filter and source are untouched, so the same page is requested again, with the search
    // text as it stands now.
    startLoad();
}

void RewardCustomersPageState::close() {
    // Nothing sets this back: later calls load nothing, and an answer still awaited is thrown
    // away.
    _closed = true;
}

void RewardCustomersPageState::startLoad() {
    if (_closed)
        return;
    platform::startGuarded(this, _load(), [](const QString& message) {
        qCWarning(lcRewardCustomers) << "Loading the reward customers failed:" << message;
    });
}

QCoro::Task<void> RewardCustomersPageState::_load() {
    QPointer<RewardCustomersPageState> self(this);
    // The number marks this load as the newest. If a filter is chosen while load 1 waits, load 2
    // takes over, and 1 later finds 2 in _requestNo and leaves the page alone.
    const int number = ++_requestNo;
    _loaded = false;
    _error.reset();
    // The rows go at once, so customers of the former selection are not shown under the new one.
    // The customer detail, by contrast, keeps its old answer while it waits.
    _rows->clear();
    emit changed();
    const RewardCustomersOps ops = currentOps();
    if (!ops.customers)
        co_return;
    const QString filter = _filter;
    // Spaces around the search text are not sent: " ann " is searched as "ann", while the field
    // keeps what was typed.
    const QString search = _search.trimmed();
    const QString source = _source;
    // Page 0 starts at offset 0 and page 2 at twice pageSize; the cast makes the product 64 bits
    // wide.
    const qint64 offset = static_cast<qint64>(_page) * pageSize;
    std::optional<Json> answer;
    QString failure;
    try {
        auto task = ops.customers(filter, offset, search, source);
        answer = co_await std::move(task);
    } catch (...) {
        // The exception is turned into text inside the handler, since std::current_exception() is
        // null once the handler has ended.
        failure = apiErrorText(std::current_exception());
    }
    // Only the newest load of a page still shown may change it.
    if (!self || _closed || _requestNo != number)
        co_return;
    // The answer is empty only if the request threw. In that case the rows stay empty and _loaded
    // stays false, with the error text to show instead.
    if (answer) {
        _rows->replace(jsonMaps(rewardCustomerField(*answer, "customers")));
        _loaded = true;
    } else {
        _error = failure;
    }
    emit changed();
}

} // namespace brenvik

#include "moc_reward_customers_page.cpp"
