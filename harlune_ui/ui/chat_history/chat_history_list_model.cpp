/*
 * Turns the feed's chats, the search text and the clock into list rows, and passes the user's
 * actions back to the feed's callbacks. redraw() rebuilds the rows when the feed is set, when it
 * reports a change and when the search changes. Rename and delete take two steps: openDialog()
 * remembers the chat, then finishRename() or answerDelete() closes the dialog and starts a
 * coroutine. Neither coroutine touches the rows, so a renamed or deleted chat shows its new state
 * only at the next redraw.
 */
#include "harlune_ui/ui/chat_history/chat_history_list_model.h"

#include "harlune_ui/ui/chat_history/chat_history_log.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"

#include <algorithm>
#include <exception>

namespace harlune::ui {
namespace {

// Tests the item itself first and then its visual parents, so the nearest messenger wins. A null
// item skips the loop and gives nullptr.
SnackMessenger* messengerAbove(QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (auto* messenger = qobject_cast<SnackMessenger*>(item))
            return messenger;
    }
    return nullptr;
}

} // namespace

ChatHistoryListModel::ChatHistoryListModel(QObject* parent)
    : QObject(parent) {
    connect(&_rows, &ChatHistoryRows::countChanged, this, &ChatHistoryListModel::changed);
}

ChatHistoryListModel::~ChatHistoryListModel() = default;

void ChatHistoryListModel::setFeed(QObject* feed) {
    // An object of another type casts to null, which clears the feed and empties the list.
    auto* typed = qobject_cast<ChatHistoryFeed*>(feed);
    if (_feed == typed)
        return;
    if (_feed)
        disconnect(_feed, nullptr, this, nullptr);
    _feed = typed;
    if (_feed)
        connect(_feed, &ChatHistoryFeed::changed, this, &ChatHistoryListModel::redraw);
    Q_EMIT feedChanged();
    // The feed's signal reports only later changes, so its present chats have to be read here.
    redraw();
}

void ChatHistoryListModel::setView(QQuickItem* view) {
    if (_view == view)
        return;
    _view = view;
    Q_EMIT viewChanged();
}

void ChatHistoryListModel::setSnackOrigin(QQuickItem* origin) {
    if (_snackOrigin == origin)
        return;
    _snackOrigin = origin;
    Q_EMIT viewChanged();
}

void ChatHistoryListModel::setSearchText(const QString& text) {
    if (_searchText == text)
        return;
    _searchText = text;
    Q_EMIT searchChanged();
    redraw();
    // The empty line quotes the search as typed even when the lines stay the same.
    Q_EMIT changed();
}

QString ChatHistoryListModel::title() const {
    return _feed ? _feed->title : ChatHistoryLabels{}.title;
}

ChatHistoryLabels ChatHistoryListModel::labels() const {
    return _feed ? _feed->labels : ChatHistoryLabels{};
}

QString ChatHistoryListModel::emptyText() const {
    const ChatHistoryLabels texts = labels();
    return noMatch() ? texts.noMatch(_searchText.trimmed()) : texts.empty;
}

// Each style field falls back on its own: a groupStyle that sets only size 13 gives 13 here, with
// 0.7 spacing and weight 600 from the getters below.
qreal ChatHistoryListModel::groupFontSize() const {
    const auto style = labels().groupStyle;
    return style && style->size ? *style->size : 11;
}

qreal ChatHistoryListModel::groupLetterSpacing() const {
    const auto style = labels().groupStyle;
    return style && style->letterSpacing ? *style->letterSpacing : 0.7;
}

int ChatHistoryListModel::groupWeight() const {
    const auto style = labels().groupStyle;
    return style && style->weight ? *style->weight : 600;
}

bool ChatHistoryListModel::hasGroupColor() const {
    const auto style = labels().groupStyle;
    // A colour that is set but invalid counts as none.
    return style && style->color && style->color->isValid();
}

QColor ChatHistoryListModel::groupColor() const {
    return hasGroupColor() ? *labels().groupStyle->color : QColor();
}

QString ChatHistoryListModel::deleteBody() const {
    return _dialog == Dialog::confirmDelete ? labels().deletedForGood(_dialogTitle) : QString();
}

void ChatHistoryListModel::redraw() {
    try {
        // If entries() throws, the assignment never happens, so the previous entries and rows
        // stay.
        _entries = _feed && _feed->entries ? _feed->entries() : QList<ChatHistoryEntry>{};
        const std::optional<QString> current = _feed ? _feed->currentId : std::nullopt;
        const HistoryClock clock = _feed ? _feed->clock : HistoryClock{};
        _rows.setRows(historyRows(_entries, _searchText, current, labels(), clock));
    } catch (const std::exception& error) {
        qCWarning(chatHistoryLog) << "reading the chats failed:" << error.what();
    }
}

void ChatHistoryListModel::open(const QString& id) {
    try {
        if (_feed && _feed->onOpen)
            _feed->onOpen(id);
    } catch (const std::exception& error) {
        qCWarning(chatHistoryLog) << "opening a chat failed:" << error.what();
    }
}

void ChatHistoryListModel::newChat() {
    try {
        if (_feed && _feed->onNewChat)
            _feed->onNewChat();
    } catch (const std::exception& error) {
        qCWarning(chatHistoryLog) << "starting a chat failed:" << error.what();
    }
}

void ChatHistoryListModel::close() {
    Q_EMIT closeRequested();
}

QString ChatHistoryListModel::titleOf(const QString& id) const {
    const auto it = std::find_if(_entries.begin(), _entries.end(),
                                 [&id](const ChatHistoryEntry& entry) { return entry.id == id; });
    return it == _entries.end() ? QString() : it->title;
}

void ChatHistoryListModel::openDialog(Dialog dialog, const QString& id) {
    _dialog = dialog;
    _dialogId = id;
    // The title is captured now, so a redraw while the dialog is open changes neither its text nor
    // the comparison in renameTo().
    _dialogTitle = titleOf(id);
    Q_EMIT dialogChanged();
}

void ChatHistoryListModel::closeDialog() {
    _dialog = Dialog::none;
    Q_EMIT dialogChanged();
}

void ChatHistoryListModel::choose(const QString& id, const QString& value) {
    // Any value other than "rename" leads to the delete confirmation, so a further menu entry
    // needs its own branch.
    if (value == QStringLiteral("rename"))
        startRename(id);
    else
        startDelete(id);
}

void ChatHistoryListModel::startRename(const QString& id) {
    openDialog(Dialog::rename, id);
}

void ChatHistoryListModel::finishRename(const QVariant& text) {
    if (_dialog != Dialog::rename)
        return;
    // Copied before closeDialog(), because a dialogChanged handler could open another dialog and
    // overwrite both fields.
    const QString id = _dialogId;
    const QString title = _dialogTitle;
    closeDialog();
    // Only a real string counts as an answer; an invalid or null variant ends the rename without
    // calling the feed.
    if (!text.isValid() || text.isNull() || text.typeId() != QMetaType::QString)
        return;
    // A rename failure is the caller's: it is logged as an uncaught failure, never shown by the list.
    platform::startGuarded(this, renameTo(id, title, text.toString()));
}

void ChatHistoryListModel::startDelete(const QString& id) {
    openDialog(Dialog::confirmDelete, id);
}

void ChatHistoryListModel::answerDelete(bool yes) {
    if (_dialog != Dialog::confirmDelete)
        return;
    const QString id = _dialogId;
    closeDialog();
    if (!yes)
        return;
    platform::startGuarded(this, deleteChat(id));
}

// Keeps movement in the deleting direction only: left to right, -40 stays -40 and 40 becomes 0;
// right to left, 40 stays 40 and -40 becomes 0.
qreal ChatHistoryListModel::swipeOffset(qreal dragX, bool rtl) {
    return rtl ? std::max<qreal>(dragX, 0) : std::min<qreal>(dragX, 0);
}

bool ChatHistoryListModel::swipeDeletes(qreal dragX, qreal width, bool rtl) {
    // Without the width check, a row of width 0 would have a limit of 0 and count as swiped
    // without any drag.
    return width > 0 && std::abs(swipeOffset(dragX, rtl)) >= swipeThreshold * width;
}

// Parameters are taken by value because the coroutine can outlive the caller's strings, which
// references would leave dangling. A blank or unchanged name ends it early: "  Menu " for the chat
// "Menu" trims to the same title.
QCoro::Task<void> ChatHistoryListModel::renameTo(QString id, QString title, QString text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == title || !_feed || !_feed->onRename)
        co_return;
    auto task = _feed->onRename(id, trimmed);
    co_await std::move(task);
}

// The view's surroundings come first; the snack origin helps when the view is null or has no
// messenger above it.
SnackMessenger* ChatHistoryListModel::snackHost() const {
    if (SnackMessenger* messenger = messengerAbove(_view))
        return messenger;
    return messengerAbove(_snackOrigin);
}

QCoro::Task<void> ChatHistoryListModel::deleteChat(QString id) {
    if (!_feed || !_feed->onDelete)
        co_return;
    // Looked up before the wait: the list may be gone when the store answers, the host is not.
    QPointer<SnackMessenger> host = snackHost();
    // Copied for the same reason: after the wait only locals are used, never this object's
    // members. The QPointer also turns null if the host is destroyed meanwhile, and then no
    // message is shown.
    const QString failed = labels().couldNotDelete;
    bool ok = true;
    try {
        auto task = _feed->onDelete(id);
        co_await std::move(task);
    } catch (const std::exception& error) {
        qCWarning(chatHistoryLog) << "deleting a chat failed:" << error.what();
        ok = false;
    } catch (...) {
        qCWarning(chatHistoryLog) << "deleting a chat failed";
        ok = false;
    }
    if (!ok && host)
        host->show(failed);
}

} // namespace harlune::ui

#include "moc_chat_history_list_model.cpp"
