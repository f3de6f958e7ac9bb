/*
 * Keeps a list of support tickets for QML and turns each ticket's JSON into a title and a time on
 * demand. Loading, paging and the return from a conversation run through load(), which asks the
 * service, then either replaces the rows or appends to them, and reports loading, error and paging
 * state with one signal. Tickets stay as raw JSON, so a change of wording needs no new request,
 * just a repaint. Whatever follows a wait first checks that the page still exists.
 */
#include "brenvik_app/src/support/support_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/support/support_opener.h"
#include "brenvik_app/src/support/support_page_words.h"

#include "platform/async/start_guarded.h"
#include "platform/json/json.h"

#include <QLoggingCategory>
#include <QQuickItem>

#include <cmath>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(supportPageLog, "brenvik.support")

// A text or number field as text; empty for anything else.
QString supportPageField(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (found->is_string())
        return platform::stringOf(*found);
    // A numeric id 42 becomes "42", so ids sent as numbers or as strings serve alike in titles and
    // as the paging cursor.
    if (found->is_number())
        return platform::dumpJsonQ(*found);
    return {};
}

// Accepts a whole number in any of three JSON forms: 42, 42.0 and "42" all give 42, while 42.5,
// "abc", null and a missing key give none.
std::optional<qint64> supportPageWholeNumber(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key))
        return std::nullopt;
    const Json& value = object.at(key);
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bound lies just under 2^53 (about 9.007e15), up to which a double holds whole
        // numbers exactly. It also keeps the cast within the range of qint64, where an overflow
        // would be undefined.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 9e15)
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 number = platform::stringOf(value).toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

} // namespace

SupportPage::SupportPage(ControlApi& api, QString appKind, QString page, std::optional<QString> tenant,
                         QObject* parent)
    : QAbstractListModel(parent)
    , _api(api)
    , _appKind(std::move(appKind))
    , _page(std::move(page))
    , _tenant(std::move(tenant)) {}

SupportPage::~SupportPage() = default;

int SupportPage::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which is itself a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(_tickets.size());
}

QVariant SupportPage::data(const QModelIndex& index, int role) const {
    // Rejects stale or foreign indexes as well as rows past the end, so the lookup below stays in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Json& ticket = _tickets.at(static_cast<std::size_t>(index.row()));
    switch (role) {
    case TicketIdRole:
        return supportPageField(ticket, "id");
    case Qt::DisplayRole:
    case TitleRole: {
        const QString status = supportPageField(ticket, "status");
        // A ticket whose id is no whole number still gets a title with the id as sent, though
        // openTicket() does nothing for its row.
        if (const std::optional<qint64> id = supportPageWholeNumber(ticket, "id"))
            return ticketTitle(_wording, *id, status);
        return supportText(QStringLiteral("Ticket #%1 · %2"), _wording)
            .arg(supportPageField(ticket, "id"), ticketStatusWord(_wording, status));
    }
    case SubtitleRole:
        return supportTicketTime(supportPageField(ticket, "updated_at"), _wording);
    default:
        return {};
    }
}

QHash<int, QByteArray> SupportPage::roleNames() const {
    return {{TicketIdRole, "ticketId"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}};
}

void SupportPage::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit wordingChanged();
    // On an empty list the last row would be -1 and its index invalid, so nothing is announced.
    // The id role is left out because it does not depend on the wording.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {TitleRole, SubtitleRole, Qt::DisplayRole});
}

QVariantMap SupportPage::words() const {
    // Reads the current wording on each call, which is why the property is renewed by
    // wordingChanged. The English text passed in is the lookup key and must match the table in
    // support_page_words.cpp exactly.
    const auto word = [this](const char* english) {
        return supportText(QString::fromUtf8(english), _wording);
    };
    return {
        {QStringLiteral("chatTitle"), word("Chat with us")},
        {QStringLiteral("chatText"),
         customerWording()
             ? word("Send text, a voice message with a transcript, or a photo. Your account, app version and "
                    "page are included to help us investigate.")
             : word("Send text, a voice message with a transcript, or a photo. Your account, business, app "
                    "version and page are included to help us investigate.")},
        {QStringLiteral("start"), word("Start a conversation")},
        {QStringLiteral("conversations"), word("Your conversations")},
        {QStringLiteral("loading"), word("Loading")},
        {QStringLiteral("none"), word("No conversations yet. Start one and our replies show here.")},
        {QStringLiteral("older"), word("Older conversations")},
    };
}

std::optional<qint64> SupportPage::ticketIdAt(int row) const {
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    // The row was checked just before, so a view that still holds a row from before a reset gets
    // none instead of an exception.
    return supportPageWholeNumber(_tickets.at(static_cast<std::size_t>(row)), "id");
}

void SupportPage::refresh() {
    // A failed request is not reported here: load() catches it and puts its text into the error
    // property for the view.
    platform::startGuarded(this, load(false), [](const QString& message) {
        qCWarning(supportPageLog) << "[support] ticket list failed:" << message;
    });
}

void SupportPage::loadOlder() {
    platform::startGuarded(this, load(true), [](const QString& message) {
        qCWarning(supportPageLog) << "[support] older tickets failed:" << message;
    });
}

// Sends one request and applies its answer. Nothing stops two loads from overlapping, so the row
// to insert at is worked out after the wait, not before it.
QCoro::Task<void> SupportPage::load(bool older) {
    // _alive is owned by the page alone, so this weak pointer expires with it. It lives in the
    // coroutine's frame and can be asked after the wait without touching the page.
    const std::weak_ptr<int> alive = _alive;
    RequestOptions options;
    // The last row is the cursor: if its id is 118, the request carries before=118. With no rows
    // yet there is no cursor, and the request is the same as a fresh load.
    if (older && !_tickets.empty())
        options.query =
            QMap<QString, QString>{{QStringLiteral("before"), supportPageField(_tickets.back(), "id")}};
    // _loading starts out true, so the first load emits nothing here and the skeleton shows from
    // the beginning.
    if (!_loading) {
        _loading = true;
        emit stateChanged();
    }

    std::optional<Json> answer;
    std::optional<QString> failure;
    try {
        auto sending =
            _api.send(QByteArrayLiteral("GET"), QStringLiteral("/api/support"), std::move(options));
        answer = co_await std::move(sending);
        // Thrown inside the try block, so an answer of the wrong shape takes the same path to the
        // view as a failed request.
        if (!answer->is_object() || !answer->contains("tickets") || !answer->at("tickets").is_array())
            throw ApiException(0, QStringLiteral("bad_answer"),
                               QStringLiteral("The conversations could not be read. Please try again."));
    } catch (...) {
        failure = apiErrorText(std::current_exception());
    }
    // The page was closed meanwhile.
    if (alive.expired())
        co_return;
    _loading = false;
    _answered = true;
    // A failure leaves the rows and _hasMore as they were, so the list stays on screen and older
    // tickets can be asked for again.
    if (failure) {
        _error = failure;
        emit stateChanged();
        co_return;
    }
    std::vector<Json> arrived;
    const Json& tickets = answer->at("tickets");
    // Entries that are no objects are dropped here, so the rows can rely on being objects.
    for (const Json& ticket : tickets)
        if (ticket.is_object())
            arrived.push_back(ticket);
    if (older) {
        // An empty range would announce a last row before the first, which the model protocol
        // forbids. With 50 rows and 20 arrivals the announced range is 50 to 69.
        if (!arrived.empty()) {
            const int first = rowCount();
            beginInsertRows(QModelIndex(), first, first + static_cast<int>(arrived.size()) - 1);
            for (Json& ticket : arrived)
                _tickets.push_back(std::move(ticket));
            endInsertRows();
        }
    } else {
        beginResetModel();
        _tickets = std::move(arrived);
        endResetModel();
    }
    // Counts the raw answer, not the rows kept, so a dropped entry does not end the paging. A full
    // 50 means there may be more: with exactly 50 tickets in all, one further load comes back
    // empty and clears the flag.
    _hasMore = tickets.size() == static_cast<std::size_t>(kPageSize);
    _error.reset();
    emit stateChanged();
}

void SupportPage::startConversation(QQuickItem* context) {
    platform::startGuarded(this, openConversation(context, std::nullopt), [](const QString& message) {
        qCWarning(supportPageLog) << "[support] conversation failed:" << message;
    });
}

void SupportPage::openTicket(int row, QQuickItem* context) {
    const std::optional<qint64> ticket = ticketIdAt(row);
    if (!ticket)
        return;
    platform::startGuarded(this, openConversation(context, ticket), [](const QString& message) {
        qCWarning(supportPageLog) << "[support] conversation failed:" << message;
    });
}

// Waits until the conversation is closed, then loads the newest tickets, since the conversation
// may have added one or changed its status. That load replaces the list, so older pages fetched
// earlier have to be asked for again.
QCoro::Task<void> SupportPage::openConversation(QQuickItem* context, std::optional<qint64> ticket) {
    // The page can be destroyed while the conversation is open. The QPointer then turns null and
    // the reload is skipped.
    QPointer<SupportPage> self(this);
    if (_opener) {
        auto opening = _opener(context, ticket);
        co_await std::move(opening);
    } else {
        auto opening = openSupportConversation(context, _api, _appKind, _page, _tenant, ticket);
        co_await std::move(opening);
    }
    if (!self)
        co_return;
    auto reloading = self->load(false);
    co_await std::move(reloading);
}

} // namespace brenvik

#include "moc_support_page.cpp"
