/*
 * Shows a tenant's claims as a Qt list model, fetched in pages from the control API. refresh() and
 * loadOlder() both run load(), a coroutine that asks for the claims from an offset on and then
 * replaces the rows or appends to them. Rows stay as JSON and become text when data() is asked, so
 * a new wording needs no new request. A ticket counter and the _alive token decide whether an
 * answer that comes late may still touch the page.
 */
#include "brenvik_app/src/claims/business_claims_page.h"

#include "brenvik_app/src/claims/claim_thread.h"
#include "brenvik_app/src/claims/claim_words.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/word_twins.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(claimsPageLog, "brenvik.claims")

} // namespace

BusinessClaimsPage::BusinessClaimsPage(ControlApi& api, QString tenant, QObject* parent)
    : QAbstractListModel(parent)
    , _api(api)
    , _tenant(std::move(tenant)) {}

BusinessClaimsPage::~BusinessClaimsPage() = default;

// _claims stays unset until the first load succeeds, which keeps "not loaded yet" apart from a
// loaded but empty list; both have no rows.
int BusinessClaimsPage::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !_claims)
        return 0;
    return static_cast<int>(_claims->size());
}

QVariant BusinessClaimsPage::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !_claims)
        return {};
    const Json& claim = _claims->at(static_cast<std::size_t>(index.row()));
    const QString id = claimField(claim, "id");
    switch (role) {
    case KeyRole:
        // The generation makes keys differ between loads: claim 17 may go from "1-17" to "2-17"
        // after a refresh, while appending older claims leaves existing keys alone.
        return QString::number(_generation) + QLatin1Char('-') + id;
    case ClaimIdRole:
        return id;
    case PathRole:
        return claimPath(id);
    case Qt::DisplayRole:
    case TitleRole:
        return titleOf(claim);
    case SubtitleRole:
        return subtitleOf(claim);
    default:
        return {};
    }
}

QHash<int, QByteArray> BusinessClaimsPage::roleNames() const {
    return {{KeyRole, "key"},
            {ClaimIdRole, "claimId"},
            {PathRole, "path"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"}};
}

void BusinessClaimsPage::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit wordingChanged();
    // Only the texts depend on the wording, so key, id and path are left out. The check avoids
    // asking for index -1 on an empty list.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {TitleRole, SubtitleRole, Qt::DisplayRole});
}

QString BusinessClaimsPage::claimPath(const QString& claimId) const {
    try {
        return tenantPath(_tenant, QStringLiteral("/claims/") + pathSegment(claimId));
    } catch (const ApiException&) {
        // An id that would change the route ("", "..") gets no thread rather than another claim's.
        return {};
    }
}

QObject* BusinessClaimsPage::makeThread(int row, QObject* owner) {
    if (!_claims || row < 0 || row >= rowCount())
        return nullptr;
    const QString path = claimPath(claimField(_claims->at(static_cast<std::size_t>(row)), "id"));
    // An empty path is how claimPath() reports an unusable id, so no thread is made for it.
    if (path.isEmpty())
        return nullptr;
    // Without an owner the thread becomes a child of this page and is deleted with it.
    auto* thread = new ClaimThread(_api, path, owner ? owner : this);
    thread->setWording(_wording);
    thread->reload();
    return thread;
}

QString BusinessClaimsPage::text(const QString& english, const QString& wording) const {
    return claimText(english, wording.isEmpty() ? _wording : wording);
}

QString BusinessClaimsPage::titleOf(const Json& claim) const {
    const QString separator = QLatin1Char(' ') + listSeparatorOf(_wording) + QLatin1Char(' ');
    return claimIsolated(claimField(claim, "place_name")) + separator +
           claimIsolated(claimReasonWord(_wording, claimField(claim, "reason"))) + separator +
           claimIsolated(claimStatusWord(_wording, claimField(claim, "status")));
}

QString BusinessClaimsPage::subtitleOf(const Json& claim) const {
    // The three-argument arg() fills all the places in one pass, so a "%2" inside a claim's own
    // text is not taken for a placeholder.
    return claimText(QStringLiteral("Order %1 · %2 · response by %3"), _wording)
        .arg(claimIsolated(isolatedNumber(_wording, claimField(claim, "runtime_id"))),
             claimAmountText(claim, _wording), claimTimeText(claimField(claim, "response_until"), _wording));
}

void BusinessClaimsPage::refresh() {
    // Failed requests are caught inside load() and shown through _error; this handler gets what
    // still escapes the coroutine.
    platform::startGuarded(this, load(false), [](const QString& message) {
        qCWarning(claimsPageLog) << "[claims] refresh failed:" << message;
    });
}

void BusinessClaimsPage::loadOlder() {
    platform::startGuarded(this, load(true), [](const QString& message) {
        qCWarning(claimsPageLog) << "[claims] older claims failed:" << message;
    });
}

QCoro::Task<void> BusinessClaimsPage::load(bool more) {
    // One load at a time: a page of older claims asked for while anything loads would land on a list it
    // was not counted from.
    if (more && (_loading || !_claims))
        co_return;
    // A refresh may start while another load runs. Raising the ticket makes the earlier one drop
    // its answer: if ticket 4 returns after 5 was issued, it changes nothing.
    const quint64 ticket = ++_ticket;
    // The page may be destroyed during the wait below, so after it this local token has to be
    // checked before any member is used.
    const std::weak_ptr<int> alive = _alive;
    const int offset = more ? _loadedCount : 0;
    _loading = true;
    emit stateChanged();

    // Answer and failure are both held in locals until that check has passed.
    std::optional<Json> answer;
    std::optional<QString> failure;
    try {
        RequestOptions options;
        options.query = QMap<QString, QString>{{QStringLiteral("offset"), QString::number(offset)}};
        auto sending = _api.send(QByteArrayLiteral("GET"), tenantPath(_tenant, QStringLiteral("/claims")),
                                 std::move(options));
        answer = co_await std::move(sending);
        // The checks run left to right, so at() is reached only on an object that has the key. A
        // wrong shape is thrown as an ApiException and ends up in _error like a failed request.
        if (!answer->is_object() || !answer->contains("claims") || !answer->at("claims").is_array())
            throw ApiException(0, QStringLiteral("bad_answer"),
                               QStringLiteral("The claims could not be read. Please try again."));
    } catch (...) {
        failure = apiErrorText(std::current_exception());
    }
    // The page was closed, or a fresh load took over: this answer is no longer wanted.
    if (alive.expired() || ticket != _ticket)
        co_return;
    // Only the newest load gets here. One that was replaced has returned above, leaving the flag
    // set for its successor.
    _loading = false;
    if (failure) {
        // The rows already loaded stay in place when a load fails.
        _error = failure;
        emit stateChanged();
        co_return;
    }
    std::vector<Json> arrived;
    for (const Json& claim : answer->at("claims"))
        if (claim.is_object())
            arrived.push_back(claim);
    if (more && _claims) {
        // An empty page must not announce an insert, because the last row would come before the
        // first.
        if (!arrived.empty()) {
            const int first = static_cast<int>(_claims->size());
            // Both ends are inclusive: 5 claims arriving after 20 are announced as rows 20 to 24.
            beginInsertRows(QModelIndex(), first, first + static_cast<int>(arrived.size()) - 1);
            for (Json& claim : arrived)
                _claims->push_back(std::move(claim));
            endInsertRows();
        }
    } else {
        beginResetModel();
        _claims = std::move(arrived);
        // Raised inside the reset, so views that read the rows again find the new keys.
        ++_generation;
        endResetModel();
    }
    _loadedCount = static_cast<int>(_claims->size());
    // The error is cleared only on success, so an earlier one stays readable while a retry is
    // running.
    _error.reset();
    emit stateChanged();
}

} // namespace brenvik

#include "moc_business_claims_page.cpp"
