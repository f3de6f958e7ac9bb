/*
 * Keeps one month of card takings on show and turns it into a property map and a lazy row list for
 * the view. A load runs as a coroutine: it asks for the month's takings, for an owner also for the
 * platform statement, and hands both to apply, while later pages go through merge. The payment
 * rows live in the row model alone, and the totals, cursors and statement stay in the page state.
 * Whatever changes that state must end in rebuild, which makes the map anew and signals if it
 * differs. After each wait the coroutines check that their answer is still wanted before they
 * touch the page.
 */
#include "brenvik_app/src/cloud/pages/transactions/transactions_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pages/transactions/transactions_texts.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

namespace brenvik {

Q_LOGGING_CATEGORY(lcTransactionsPage, "brenvik.money.transactions")

namespace {
namespace transactions_page_parts {

// The page holds a month as its first day. Adding a month to the 1st lands on the 1st again, so
// the month's last day can be reckoned as one month on and one day back.
QDate firstOfMonth(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

// The key goes through fromLatin1, so it has to be plain Latin-1 text; the label and value arrive
// ready in the page's wording.
QVariantMap statBox(const char* key, const QString& label, const QString& value) {
    return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("value"), value}};
}

} // namespace transactions_page_parts
} // namespace

using namespace transactions_page_parts;

TransactionRowsModel::TransactionRowsModel(QObject* parent)
    : QAbstractListModel(parent) {}

// A valid parent is a row of this flat list and has no children, so it counts zero.
int TransactionRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

// These names are also the keys of the map that websiteRow returns, and data looks a role up by
// its name. Renaming one here without the other leaves that role empty in the view.
QHash<int, QByteArray> TransactionRowsModel::roleNames() const {
    return {{KeyRole, "key"},         {TitleRole, "title"},   {TipsRole, "tips"}, {FeeLineRole, "feeLine"},
            {FeeRateRole, "feeRate"}, {DetailRole, "detail"}, {ChipRole, "chip"}, {ToneRole, "tone"}};
}

QVariant TransactionRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= _rows.size())
        return {};
    // _texts runs parallel to _rows, one slot for each row, so the row check above covers this
    // index too. A slot is filled on the first request for its row and serves the other roles from
    // then on, which is why the vector is mutable.
    std::optional<QVariantMap>& shown = _texts[size_t(index.row())];
    if (!shown)
        shown = transactions_texts::websiteRow(_wording, _rows[size_t(index.row())]);
    const QByteArray name = roleNames().value(role);
    // A role without a name gives an empty value and not a lookup under an empty key.
    return name.isEmpty() ? QVariant() : shown->value(QString::fromLatin1(name));
}

// The built texts hold the old wording, so they are dropped and the view is told to read the rows
// again. With no rows there are no texts to drop, and storing the wording is enough.
void TransactionRowsModel::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    if (_rows.empty())
        return;
    beginResetModel();
    _texts.assign(_rows.size(), std::nullopt);
    endResetModel();
}

void TransactionRowsModel::replace(std::vector<Transaction> rows) {
    beginResetModel();
    _rows = std::move(rows);
    // Both vectors change between the begin and end calls, so the view never sees new rows paired
    // with old texts.
    _texts.assign(_rows.size(), std::nullopt);
    endResetModel();
}

void TransactionRowsModel::append(std::vector<Transaction> rows) {
    if (rows.empty())
        return;
    // The last index of an insert is inclusive: with 50 rows held and 20 added, rows 50 to 69 are
    // announced. An empty page would announce 50 to 49, which is no range, hence the return above.
    const int first = int(_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    _rows.reserve(_rows.size() + rows.size());
    for (Transaction& row : rows)
        _rows.push_back(std::move(row));
    // Growing by resize keeps the texts already made and gives the new rows empty slots; an assign
    // would throw the finished ones away.
    _texts.resize(_rows.size());
    endInsertRows();
}

TransactionsPageState::TransactionsPageState(QObject* parent)
    : SessionView(parent)
    , _rowModel(new TransactionRowsModel(this)) {
    _month = firstOfMonth(now().date());
    // The cached words go first, so that the next call of words makes them in the current wording.
    // An empty wording falls back to English for the rows. Nothing is loaded here, only the texts
    // and the view are renewed.
    connect(this, &SessionView::changed, this, [this] {
        _words.reset();
        _rowModel->setWording(wording().isEmpty() ? QStringLiteral("en") : wording());
        rebuild();
    });
}

TransactionsPageState::~TransactionsPageState() = default;

// The clock is kept as a plain pointer and read at every call of now, so it must outlive its use
// here. Before the page has started only the month moves, and the closing rebuild shows it.
void TransactionsPageState::useClock(const platform::Clock* clock) {
    _clock = clock;
    _month = firstOfMonth(now().date());
    if (_started) {
        clearMonth();
        startLoad();
    }
    rebuild();
}

QDateTime TransactionsPageState::now() const {
    const qint64 ms = _clock ? _clock->nowMs() : platform::systemClock().nowMs();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

// Made on the first read and kept until the session view reports a change.
QVariantMap TransactionsPageState::words() const {
    if (!_words)
        _words = transactions_texts::words(wording());
    return *_words;
}

QAbstractItemModel* TransactionsPageState::rowModel() const {
    return _rowModel;
}

const std::vector<Transaction>& TransactionsPageState::rows() const {
    return _rowModel->rows();
}

// An empty result means that there is no session or no workspace, and _load takes it as a reason
// to ask for nothing.
QString TransactionsPageState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

bool TransactionsPageState::isOwner() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->role == u"owner";
}

// Only the first session starts a load from here; a later change of workspace is left to
// sessionMoved.
void TransactionsPageState::sessionSet() {
    if (_started)
        return;
    _started = true;
    startLoad();
}

void TransactionsPageState::sessionMoved() {
    // Another business: nothing of the last one stays on the page.
    const QString current = tenant();
    if (!_started || current.isEmpty() || _shownTenant.isEmpty() || current == _shownTenant)
        return;
    // clearMonth leaves the platform statement alone, since a mere change of month keeps it on
    // show until the new answer comes. It belongs to the old workspace here, so its parts are
    // reset one by one.
    clearMonth();
    _platformRows.reset();
    _vat.reset();
    _minimum.reset();
    _complete = true;
    startLoad();
}

// A QCoro task runs at once up to its first wait, so the generation is raised and the loading
// state is on the page before this returns.
void TransactionsPageState::startLoad() {
    platform::startGuarded(this, _load());
}

// Callers must start a load straight after this. That load raises the generation, so a further
// page still under way cannot reach merge, which needs _takings to be set.
void TransactionsPageState::clearMonth() {
    _takings.reset();
    _cursors.clear();
    _rowModel->replace({});
}

void TransactionsPageState::shiftMonth(int step) {
    if (_loading || (step != 1 && step != -1))
        return;
    // On 14 March a step from February gives 1 March, which has begun, and is taken; a step from
    // March gives 1 April, which is later than now, and is refused. The month has to be set before
    // the load starts, because _load reads its range from it.
    const QDate next = _month.addMonths(step);
    if (next.startOfDay() > now())
        return;
    _month = next;
    clearMonth();
    startLoad();
}

void TransactionsPageState::more() {
    platform::startGuarded(this, _more());
}

void TransactionsPageState::toggleFees() {
    _feesOpen = !_feesOpen;
    rebuild();
}

// Links with a scheme other than http or https, such as file, are ignored without a message.
void TransactionsPageState::openReceipt(const QString& url) {
    const QUrl link(url);
    if (!link.isValid() || (link.scheme() != u"https" && link.scheme() != u"http"))
        return;
    openInBrowser(link);
}

QCoro::Task<void> TransactionsPageState::_load() {
    // Raised even when there turns out to be no workspace, so an answer still under way for an
    // earlier load is dropped in that case too.
    const int generation = ++_generation;
    const QPointer<TransactionsPageState> self(this);
    const QString tenantId = tenant();
    if (tenantId.isEmpty()) {
        _loading = false;
        rebuild();
        co_return;
    }
    const bool owner = isOwner();
    const QDate from = _month;
    // From 1 February, a month on is 1 March and a day back is the last of February, whatever the
    // year.
    const QDate to = _month.addMonths(1).addDays(-1);
    _shownTenant = tenantId;
    _loading = true;
    // A further page under way ends without clearing this flag once its generation is old, so the
    // new load has to clear it. Otherwise _more would refuse every later call.
    _loadingMore = false;
    _loadError.reset();
    rebuild();
    // The page may be destroyed during a wait. The pointer is tested first, and only then are
    // members read; it lives in the coroutine's own frame, so the test works without the page.
    const auto current = [&self, generation, tenantId] {
        return self && self->_generation == generation && self->tenant() == tenantId;
    };
    std::exception_ptr other;
    try {
        QCoro::Task<WebsiteTakings> asking = loadWebsiteTakings(session()->api(), tenantId, from, to);
        WebsiteTakings takings = co_await std::move(asking);
        if (!current())
            co_return;
        std::optional<Transactions> statement;
        if (owner) {
            // The statement is asked for in the mode the takings answered with, so the two
            // requests cannot run side by side. If this one fails, the takings are not applied
            // either and the error is shown.
            QCoro::Task<Transactions> stating = platformStatement(session()->api(), tenantId, takings.mode);
            statement = co_await std::move(stating);
            if (!current())
                co_return;
        }
        apply(std::move(takings), std::move(statement));
    } catch (const ApiException& refused) {
        // A refusal brings its own message for the user. Other failures are kept until the check
        // below, because reporting them writes to the page.
        if (current())
            _loadError = refused.message();
    } catch (...) {
        other = std::current_exception();
    }
    if (!current())
        co_return;
    if (other)
        otherFailure(other);
    _loading = false;
    rebuild();
}

QCoro::Task<void> TransactionsPageState::_more() {
    // Without a cursor there is nothing further to ask for, and while a page is under way a second
    // call would ask for the same cursor and add its rows twice.
    if (!_takings || !_takings->next || _loading || _loadingMore)
        co_return;
    // Read but not raised: a month load started meanwhile makes this page outdated, while the page
    // itself outdates nothing.
    const int generation = _generation;
    const QPointer<TransactionsPageState> self(this);
    const QString tenantId = tenant();
    const QString cursor = *_takings->next;
    // The first answer's mode goes along, so the request for a further page names the same mode.
    // After a failure the cursor is still in place, and the next call asks for the same page
    // again.
    const std::optional<QString> mode = _takings->mode;
    const QDate from = _month;
    const QDate to = _month.addMonths(1).addDays(-1);
    _loadingMore = true;
    rebuild();
    const auto current = [&self, generation, tenantId] {
        return self && self->_generation == generation && self->tenant() == tenantId;
    };
    std::exception_ptr other;
    try {
        QCoro::Task<WebsiteTakings> asking =
            loadWebsiteTakings(session()->api(), tenantId, from, to, cursor, mode);
        WebsiteTakings page = co_await std::move(asking);
        if (!current())
            co_return;
        merge(std::move(page));
    } catch (const ApiException& refused) {
        if (current())
            _loadError = refused.message();
    } catch (...) {
        other = std::current_exception();
    }
    if (!current())
        co_return;
    if (other)
        otherFailure(other);
    _loadingMore = false;
    rebuild();
}

void TransactionsPageState::otherFailure(const std::exception_ptr& failure) {
    _loadError = genericFailureText(wording());
    qCWarning(lcTransactionsPage) << "transactions load failed:" << platform::failureMessage(failure);
}

// The first page's cursor is noted at once, so that a later page giving it again is recognised.
// The rows move to the model, and what is kept in _takings has none.
void TransactionsPageState::apply(WebsiteTakings takings, std::optional<Transactions> statement) {
    _cursors.clear();
    if (takings.next)
        _cursors.insert(*takings.next);
    std::vector<Transaction> rows = std::move(takings.transactions);
    takings.transactions.clear();
    // The takings' own minimum wins and the statement's fills in when there is none. This has to
    // come before the takings are moved away below.
    _minimum = takings.minimum ? takings.minimum : (statement ? statement->minimum : std::nullopt);
    if (statement) {
        _platformRows = std::move(statement->rows);
        _vat = statement->vat;
        _complete = statement->complete;
    } else {
        // Without a statement nothing was asked for, so nothing counts as incomplete.
        _platformRows.reset();
        _vat.reset();
        _complete = true;
    }
    _takings = std::move(takings);
    _rowModel->replace(std::move(rows));
}

void TransactionsPageState::merge(WebsiteTakings page) {
    // The month's figures stay those of the first page; only the rows grow and the cursor moves on.
    _takings->next.reset();
    if (page.next && _cursors.contains(*page.next)) {
        qCWarning(lcTransactionsPage) << "the takings gave a cursor again; paging stops";
    } else if (page.next) {
        _cursors.insert(*page.next);
        _takings->next = *page.next;
    }
    _rowModel->append(std::move(page.transactions));
}

void TransactionsPageState::showLoaded(WebsiteTakings takings, std::optional<Transactions> statement) {
    _shownTenant = tenant();
    // Outdates a load under way, which then returns without clearing _loading; that is why it is
    // cleared here.
    ++_generation;
    _loadError.reset();
    apply(std::move(takings), std::move(statement));
    _loading = false;
    rebuild();
}

void TransactionsPageState::showMoreLoaded(WebsiteTakings page) {
    if (!_takings)
        return;
    merge(std::move(page));
    rebuild();
}

// Cheap to call after any change: an equal map emits nothing, so bindings are not run again for
// the same content.
void TransactionsPageState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

// The summary and statement keys are present only with takings or for an owner, and the view can
// tell by hasSummary and owner. The three maps share no key; a shared one would be overwritten by
// the later insert.
QVariantMap TransactionsPageState::buildView() const {
    const QString shown = wording();
    const QDate nextMonth = _month.addMonths(1);
    QVariantMap view{
        {QStringLiteral("month"), transactions_texts::monthLabel(shown, _month)},
        {QStringLiteral("canBack"), !_loading},
        {QStringLiteral("canForward"), !_loading && nextMonth.startOfDay() < now()},
        {QStringLiteral("loading"), _loading},
        {QStringLiteral("loadingMore"), _loadingMore},
        {QStringLiteral("error"), _loadError.value_or(QString())},
        {QStringLiteral("placeholder"), _loading && !_takings},
        {QStringLiteral("hasSummary"), _takings.has_value()},
        {QStringLiteral("rowCount"), int(rows().size())},
        {QStringLiteral("owner"), isOwner()},
        {QStringLiteral("feesOpen"), _feesOpen},
    };
    if (_takings)
        view.insert(summaryView(*_takings));
    if (isOwner())
        view.insert(statementView());
    return view;
}

QVariantMap TransactionsPageState::summaryView(const WebsiteTakings& takings) const {
    const QString shown = wording();
    // One currency serves the totals and the basis lines: that of the first row, or gbp in a month
    // without rows.
    const QString currency = rows().empty() ? QStringLiteral("gbp") : rows().front().currency;
    const auto amount = [&shown, &currency](qint64 pence) {
        return transactions_texts::localDigits(shown, transactions_texts::amountText(shown, pence, currency));
    };
    const WebsiteTakings::Totals& totals = takings.totals;
    QVariantList stats{
        statBox("tx-payments", transactions_texts::word(QStringLiteral("payments"), shown),
                transactions_texts::localDigits(shown, QString::number(totals.payments))),
        statBox("tx-taken", transactions_texts::word(QStringLiteral("taken"), shown), amount(totals.taken)),
        statBox("tx-staff-tips", transactions_texts::word(QStringLiteral("staffTips"), shown),
                amount(totals.staffTipPence)),
        statBox("tx-service-charges", transactions_texts::word(QStringLiteral("serviceCharges"), shown),
                amount(totals.serviceChargePence)),
        statBox("tx-refunded", transactions_texts::word(QStringLiteral("refunded"), shown),
                amount(totals.refunded)),
    };
    // The boxes above are shown even at zero, while this one and the other conditional ones appear
    // only when their sum is above zero.
    if (totals.platformRefunded > 0)
        stats << statBox("tx-platform-refunded",
                         transactions_texts::word(QStringLiteral("platformRefunded"), shown),
                         amount(totals.platformRefunded));
    if (totals.recoveryPending > 0)
        stats << statBox("tx-recovery-pending",
                         transactions_texts::word(QStringLiteral("recoveryPending"), shown),
                         amount(totals.recoveryPending));
    // The total joins both kinds of cost, and the boxes after it split them: fees of 120 and
    // charges of 300 show 420 here.
    stats << statBox("tx-fees", transactions_texts::word(QStringLiteral("totalFees"), shown),
                     amount(totals.fees + totals.charges));
    if (totals.paymentFees > 0)
        stats << statBox("tx-payment-fee", transactions_texts::word(QStringLiteral("paymentFee"), shown),
                         amount(totals.paymentFees));
    if (totals.charges > 0)
        stats << statBox("tx-charged", transactions_texts::word(QStringLiteral("costsPassedOn"), shown),
                         amount(totals.charges));

    QString mode;
    if (takings.mode)
        mode = transactions_texts::word(*takings.mode == u"test" ? QStringLiteral("testPayments")
                                                                 : QStringLiteral("livePayments"),
                                        shown);
    const qint64 owed = transactions_texts::owedSum(takings.charges);
    QVariantList basis;
    // A single basis labelled Website would only repeat the totals, so it is left out. Two or
    // more, or one with another label, bring out the whole list.
    bool basisShown = takings.totals.byBasis.size() > 1;
    for (const WebsiteTakings::Basis& entry : totals.byBasis)
        basisShown = basisShown || entry.label != u"Website";
    if (basisShown) {
        for (const WebsiteTakings::Basis& entry : totals.byBasis)
            basis << QVariantMap{
                {QStringLiteral("key"), QStringLiteral("tx-basis-") + entry.label},
                {QStringLiteral("text"), transactions_texts::basisLine(shown, entry, currency)}};
    }
    QVariantList charges;
    for (const WebsiteTakings::Charge& charge : takings.charges)
        charges << transactions_texts::chargeLine(shown, charge);
    QVariantMap scope;
    if (takings.feeScope) {
        QVariantList scopeRows;
        for (const StatementFeeScope::Row& row : takings.feeScope->rows)
            scopeRows << QVariantMap{
                {QStringLiteral("component"), row.component},
                {QStringLiteral("line"), transactions_texts::fill(QStringLiteral("scopeLine"), shown,
                                                                  {row.commission, row.paymentFee})}};
        scope = QVariantMap{{QStringLiteral("rows"), scopeRows},
                            {QStringLiteral("payment"), takings.feeScope->payment},
                            {QStringLiteral("staffNotice"), takings.feeScope->staffNotice}};
    }
    return QVariantMap{
        {QStringLiteral("mode"), mode},
        {QStringLiteral("net"), amount(totals.net)},
        {QStringLiteral("stats"), stats},
        {QStringLiteral("owed"),
         owed > 0 ? transactions_texts::fill(QStringLiteral("owed"), shown, {amount(owed)}) : QString()},
        {QStringLiteral("hasFeeScope"), takings.feeScope.has_value()},
        {QStringLiteral("feeScope"), scope},
        {QStringLiteral("basis"), basis},
        {QStringLiteral("charges"), charges},
        {QStringLiteral("minimumLine"), _minimum ? transactions_texts::minimumLine(*_minimum) : QString()},
        {QStringLiteral("noRows"), rows().empty()},
        {QStringLiteral("hasMore"), takings.next.has_value()},
    };
}

QVariantMap TransactionsPageState::statementView() const {
    const QString shown = wording();
    QString vat;
    if (_vat)
        vat = _vat->charged && _vat->number ? transactions_texts::fill(QStringLiteral("vatNumber"), shown,
                                                                       {isolateLtr(shown, *_vat->number)})
                                            : transactions_texts::word(QStringLiteral("noVat"), shown);
    QVariantList past;
    if (_minimum) {
        for (const MinimumStatement::Past& statement : _minimum->past)
            past << transactions_texts::pastStatementLine(shown, statement, _minimum->currency);
    }
    QVariantList invoices;
    // No statement and a statement without invoices both give an empty list; nothingYet then waits
    // for the load to end, so it does not show too early.
    if (_platformRows) {
        for (const Transaction& row : *_platformRows)
            invoices << transactions_texts::invoiceRow(shown, row);
    }
    return QVariantMap{{QStringLiteral("vat"), vat},
                       {QStringLiteral("past"), past},
                       {QStringLiteral("invoices"), invoices},
                       {QStringLiteral("nothingYet"), !_loading && invoices.isEmpty()},
                       {QStringLiteral("incomplete"), !_complete}};
}

} // namespace brenvik

#include "moc_transactions_page.cpp"
