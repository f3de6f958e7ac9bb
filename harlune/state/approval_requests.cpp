/*
 * Turns an approval request into a list row for the view and a task that finishes with yes or no.
 * ask() appends the row and hands back a task that waits on the shared Request; answer() or the
 * destructor marks that Request answered and wakes the task, so the view and the waiting caller
 * meet only in that object. The flag is set before the wake because the woken loop reads it again.
 * Setting an AppState as the model registers this object there as a host, and changing the model
 * or destroying the object takes it off again.
 */
#include "harlune/state/approval_requests.h"

#include "harlune/state/app_state.h"
#include "platform/async/wakeup.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace harlune::desk {

namespace {

QString textOf(const Json& request, const char* key) {
    if (!request.is_object() || !request.contains(key))
        return {};
    const Json& value = request.at(key);
    if (value.is_null())
        return {};
    // A value that is not a string is shown as its JSON, so a server of 42 reads "42", while a
    // missing key or a null gives an empty string.
    return value.is_string() ? platform::stringOf(value) : platform::dumpJsonQ(value);
}

} // namespace

QString approvalTitle(const Json& request) {
    // Both values go into one arg() call, which fills the markers in a single pass, so a "%2"
    // inside the server's name stays plain text.
    return QStringLiteral("Allow %1 › %2?").arg(textOf(request, "server"), textOf(request, "tool"));
}

QString approvalText(const Json& request) {
    Json args = Json::object();
    if (request.is_object() && request.contains("args") && !request.at("args").is_null())
        args = request.at("args");
    return QStringLiteral("Duz wants to run this action:\n") + platform::dumpJsonQ(args);
}

struct ApprovalRequests::Request {
    int id = 0;
    QString title;
    QString text;
    bool answered = false;
    bool allow = false;
    platform::Wakeup wakeup;
};

// Holds the request rather than the model, which may go away while the person decides.
QCoro::Task<bool> ApprovalRequests::answerOf(std::shared_ptr<Request> request) {
    while (!request->answered) {
        auto waiting = request->wakeup.wait();
        co_await waiting;
    }
    const bool allow = request->allow;
    co_return allow;
}

ApprovalRequests::ApprovalRequests(QObject* parent)
    : QAbstractListModel(parent) {}

ApprovalRequests::~ApprovalRequests() {
    if (_state)
        _state->removeApprovalHost(this);
    for (const std::shared_ptr<Request>& request : _requests) {
        // Rows that are answered but not yet removed are skipped, so their answer stands. The
        // others keep allow at its initial false, which is what makes them come out refused.
        if (!request->answered) {
            request->answered = true;
            request->wakeup.wake();
        }
    }
}

QObject* ApprovalRequests::model() const {
    return _state.data();
}

void ApprovalRequests::setModel(QObject* model) {
    auto* state = qobject_cast<AppState*>(model);
    // Anything that is not an AppState casts to null, so it detaches the current state just as a
    // null model does.
    if (state == _state)
        return;
    if (_state)
        _state->removeApprovalHost(this);
    _state = state;
    if (_state)
        _state->addApprovalHost(this);
    Q_EMIT modelChanged();
}

int ApprovalRequests::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_requests.size());
}

QVariant ApprovalRequests::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Request& request = *_requests[size_t(index.row())];
    switch (role) {
    case dialogIdRole:
        return request.id;
    case titleRole:
        return request.title;
    case textRole:
        return request.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> ApprovalRequests::roleNames() const {
    return {{dialogIdRole, "dialogId"}, {titleRole, "heading"}, {textRole, "body"}};
}

QCoro::Task<bool> ApprovalRequests::ask(QString title, QString text) {
    auto request = std::make_shared<Request>();
    request->id = ++_lastId;
    request->title = std::move(title);
    request->text = std::move(text);
    const int row = int(_requests.size());
    beginInsertRows({}, row, row);
    _requests.push_back(request);
    endInsertRows();
    Q_EMIT countChanged();
    // ask() is not a coroutine itself, so the row is already in the list when it returns, even if
    // the task is awaited later.
    return answerOf(std::move(request));
}

void ApprovalRequests::answer(int dialogId, bool allow) {
    const auto found = std::find_if(_requests.begin(), _requests.end(),
                                    [dialogId](const auto& request) { return request->id == dialogId; });
    if (found == _requests.end() || (*found)->answered)
        return;
    (*found)->answered = true;
    (*found)->allow = allow;
    (*found)->wakeup.wake();
    // The row goes on the next turn: the dialog that answered is still running its handler.
    QMetaObject::invokeMethod(
        this, [this, dialogId] { removeRow(dialogId); }, Qt::QueuedConnection);
}

QList<int> ApprovalRequests::dialogIds() const {
    QList<int> ids;
    for (const std::shared_ptr<Request>& request : _requests)
        ids.append(request->id);
    return ids;
}

void ApprovalRequests::removeRow(int dialogId) {
    const auto found = std::find_if(_requests.begin(), _requests.end(),
                                    [dialogId](const auto& request) { return request->id == dialogId; });
    // This runs from a queued call, by which time other rows may have gone and shifted the
    // positions, so the row is found by its id again.
    if (found == _requests.end())
        return;
    const int row = int(found - _requests.begin());
    beginRemoveRows({}, row, row);
    _requests.erase(found);
    endRemoveRows();
    Q_EMIT countChanged();
}

} // namespace harlune::desk

#include "moc_approval_requests.cpp"
