/*
 * Drives the chat page: it loads the user's stored chats, opens, creates, renames and deletes
 * them, and fills the history panel's feed. QML calls the plain invokables, which hand coroutines
 * to `_work`; results come back through changed() and the request signals. The page can be
 * destroyed while a coroutine waits, so each one keeps a QPointer to the page and checks it after
 * co_await before touching a member. The open chat is held in `_chatId`, its messages in
 * `_messages`, and its id is also remembered per database and user so that a later page can return
 * to it.
 */
#include "harlune_ui/ui/pages/chat/chat_page_model.h"

#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/chat_history/show_chat_history.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/chat/chat_turn.h"
#include "harlune_ui/ui/pages/chat/chat_turn_notes.h"
#include "harlune_ui/ui/shell/page_registry.h"
#include "harlune_ui/ui/shell/page_reselect.h"

#include <QLoggingCategory>

#include <map>

Q_LOGGING_CATEGORY(lcChatPage, "harlune.ui.chat")

namespace harlune::ui {
namespace {

// The chat last opened or created, by database handle and user, for the whole process.
std::map<QString, qint64>& openBy() {
    // Made on first use and outliving the pages, so a page built anew finds in start() the chat an
    // earlier one had open.
    static std::map<QString, qint64> chats;
    return chats;
}

// Reads any whole-number column, times included. A missing key, a null, a text or a fraction gives
// nullopt instead of an exception.
std::optional<qint64> rowId(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

// A task that ends at once. It lets the rename and delete callbacks return something awaitable
// even when there is nothing to do.
QCoro::Task<void> nothingToDo() {
    co_return;
}

QString rowText(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it == row.end() ? QString() : platform::stringOf(*it);
}

} // namespace

ChatPageModel::ChatPageModel(QObject* parent)
    : QObject(parent) {
    // The feed is a member, so it is destroyed before the QObject base and leaves the child list
    // by itself; the base does not delete it a second time.
    _feed.setParent(this);
    connect(&_input, &ChatInput::sendRequested, this, &ChatPageModel::sendNow);
    // A heard voice message is already the input's text.
    connect(&_input, &ChatInput::voiceWords, this, &ChatPageModel::sendNow);
    _reselect = connect(&PageReselect::instance(), &PageReselect::taps, this, &ChatPageModel::reselected);
    fillFeed();
}

ChatPageModel::~ChatPageModel() {
    // Cut by hand, because the QObject base would drop the connection only after the members are
    // gone, and a tap must not reach a half-destroyed page.
    disconnect(_reselect);
    // A running turn's callbacks check the number and so stay silent from now on.
    ++_turn;
}

void ChatPageModel::setModel(AppModel* model) {
    if (_model == model)
        return;
    _model = model;
    _input.setModel(model);
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

void ChatPageModel::setModelObject(QObject* model) {
    // An object of another type casts to null and so clears the model, just as passing null does.
    setModel(qobject_cast<AppModel*>(model));
}

void ChatPageModel::setLabels(const ChatPageLabels& labels) {
    _labels = labels;
    _input.setLabels(labels);
    _messages.setLabels(labels.chat);
    // Must follow the assignment to `_labels`, since the feed gets its own copy of the history
    // texts from there.
    fillFeed();
    Q_EMIT labelsChanged();
    Q_EMIT changed();
}

void ChatPageModel::setView(QQuickItem* view) {
    if (_view == view)
        return;
    _view = view;
    Q_EMIT viewChanged();
}

void ChatPageModel::setTalk(bool talk) {
    if (_talk == talk)
        return;
    _talk = talk;
    Q_EMIT changed();
}

// A running turn comes first, even without a model. When idle, 12 tools and a model label "abc"
// give "12 tools · abc"; a part that is zero or empty is left out together with its separator.
QString ChatPageModel::subtitle() const {
    if (_busy)
        return _status.isEmpty() ? _labels.thinking : _status;
    if (!_model)
        return {};
    if (_model->isHosted())
        return _labels.subtitle;
    QStringList parts;
    if (_toolCount > 0)
        parts << _labels.tools(_toolCount);
    if (const QString label = _model->modelLabel(); !label.isEmpty())
        parts << label;
    return parts.join(QStringLiteral(" · "));
}

QString ChatPageModel::welcomeText() const {
    if (_model && _model->usingCloud())
        if (const std::optional<CloudConfig> cloud = _model->cloud())
            return _labels.welcomeUses(cloudProviderLabel(cloud->provider));
    return _labels.welcome;
}

QStringList ChatPageModel::modelNames() const {
    QStringList names;
    if (!_model || !_model->usingOllama())
        return names;
    for (const OllamaModel& installed : _model->installedModels())
        names << installed.name;
    return names;
}

// The user's pick wins, then the model set in the app, then the first installed one. The pick is
// not compared with the installed names.
QString ChatPageModel::pickedModel() const {
    if (_picked)
        return *_picked;
    if (_model)
        if (const std::optional<QString> current = _model->llmModel())
            return *current;
    const QStringList names = modelNames();
    return names.isEmpty() ? QString() : names.first();
}

void ChatPageModel::pickModel(const QString& name) {
    _picked = name;
    Q_EMIT changed();
}

QVariantList ChatPageModel::helpers() const {
    QVariantList list;
    for (const auto& [name, agent] : _agents) {
        // A copy, so adding the name leaves `_agents` as it is. The list keeps the order of
        // `_agents`.
        QVariantMap line = agent;
        line.insert(QStringLiteral("name"), name);
        list << line;
    }
    return list;
}

QUrl ChatPageModel::talkPage() const {
    const std::optional<PageView> page = builtInPage(PageId::talk);
    return page ? page->source : QUrl();
}

// `_work` owns the task, so it ends with the page. A failure is logged and shown as a toast if
// page and model still exist.
void ChatPageModel::launch(QCoro::Task<void> task) {
    QPointer<ChatPageModel> self(this);
    _work.start(std::move(task), [self](QString sentence) {
        qCWarning(lcChatPage) << "A chat action failed:" << sentence;
        if (self && self->_model)
            self->_model->toast(sentence);
    });
}

void ChatPageModel::startPage() {
    launch(start());
}
void ChatPageModel::sendNow() {
    launch(send());
}
void ChatPageModel::stopNow() {
    launch(stop());
}
void ChatPageModel::startNewChat() {
    launch(newChat());
}

void ChatPageModel::useIdea(int index) {
    // The index comes from QML, and QList::at() must not be called outside the list.
    if (index < 0 || index >= _labels.ideas.size())
        return;
    _input.setText(_labels.ideas.at(index));
    sendNow();
}

// The database is identified by its address in hex: address 0x7f10 and user 42 give "7f10:42",
// nobody signed in gives "7f10:-". Such a key means something only within the running process and
// must not be stored.
QString ChatPageModel::openByKey() const {
    const QString db = _model ? QString::number(reinterpret_cast<quintptr>(&_model->db()), 16) : QString();
    const std::optional<User>& user = _model ? _model->user() : std::nullopt;
    return db + QStringLiteral(":") + (user ? QString::number(user->id) : QStringLiteral("-"));
}

void ChatPageModel::forgetOpenChats() {
    openBy().clear();
}

void ChatPageModel::setOpenBy(std::optional<qint64> id) {
    if (!_model)
        return;
    if (id)
        openBy()[openByKey()] = *id;
    else
        openBy().erase(openByKey());
}

QCoro::Task<void> ChatPageModel::start() {
    if (!_model || _started)
        co_return;
    // Set before the first co_await, so a second call during loading does nothing. A call without
    // a model returns earlier and leaves it false, so the page can still be started later.
    _started = true;
    QPointer<ChatPageModel> self(this);
    // Runs beside the opening of the remembered chat, so neither waits for the other's query.
    launch(loadChats());
    const auto remembered = openBy().find(openByKey());
    if (remembered != openBy().end()) {
        auto opening = openChat(remembered->second);
        co_await std::move(opening);
        if (!self)
            co_return;
    }
    launch(loadTools());
    warm();
}

QCoro::Task<void> ChatPageModel::loadTools() {
    QPointer<ChatPageModel> self(this);
    QPointer<AppModel> model = _model;
    auto pending = model->toolsFor();
    const QList<ToolBinding> tools = co_await std::move(pending);
    if (!self)
        co_return;
    _toolCount = int(tools.size());
    Q_EMIT changed();
}

QCoro::Task<void> ChatPageModel::loadChats() {
    if (!_model)
        co_return;
    QPointer<ChatPageModel> self(this);
    const std::optional<User>& user = _model->user();
    // Chats written while nobody was signed in belong to nobody; they are still listed then.
    auto pending = user ? _model->db().all(QStringLiteral("chats"), QStringLiteral("user_id = ?"),
                                           QList<Json>{Json(user->id)}, QStringLiteral("updated_at DESC"))
                        : _model->db().all(QStringLiteral("chats"), QStringLiteral("user_id IS NULL"),
                                           std::nullopt, QStringLiteral("updated_at DESC"));
    QList<Json> rows = co_await std::move(pending);
    if (!self)
        co_return;
    _chats = std::move(rows);
    // The feed's entries function reads `_chats` when it is called, so the refresh has to come
    // after the new rows are in place.
    _feed.refresh();
    Q_EMIT changed();
}

QCoro::Task<void> ChatPageModel::openChat(qint64 id) {
    if (!_model)
        co_return;
    QPointer<ChatPageModel> self(this);
    // The running answer belongs to the chat it was asked in: it is closed there first.
    if (_busy) {
        auto stopping = stop();
        co_await std::move(stopping);
        if (!self)
            co_return;
    }
    auto pending = _model->db().all(QStringLiteral("chat_messages"), QStringLiteral("chat_id = ?"),
                                    QList<Json>{Json(id)}, QStringLiteral("id"));
    const QList<Json> rows = co_await std::move(pending);
    // The model is a QPointer too and may have vanished during the query, even if the page has
    // not.
    if (!self || !_model)
        co_return;
    // Nothing on the page changes until the rows are read. If the query throws, the previous
    // messages stay on screen and the previous chat stays remembered.
    setOpenBy(id);
    _chatId = id;
    QList<ChatMessage> shown;
    QList<std::optional<QDateTime>> times;
    for (const Json& row : rows) {
        // A skipped row adds to neither list. `shown` and `times` must grow together, because
        // replace() pairs them by index; a row without a time therefore still adds a nullopt.
        if (!row.is_object())
            continue;
        shown << ChatMessage(rowText(row, "role"), rowText(row, "content"));
        const std::optional<qint64> at = rowId(row, "at");
        times << (at ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*at)) : std::nullopt);
    }
    _messages.replace(shown, times);
    _model->clearSticky();
    _feed.currentId = QString::number(id);
    _feed.refresh();
    Q_EMIT changed();
    warm();
    Q_EMIT scrollToEndRequested();
}

QCoro::Task<void> ChatPageModel::newChat() {
    QPointer<ChatPageModel> self(this);
    if (_busy) {
        auto stopping = stop();
        co_await std::move(stopping);
        if (!self)
            co_return;
    }
    // With the id forgotten, a page started later shows an empty chat instead of the one just
    // left. No database row is written here; `_chatId` merely becomes empty.
    setOpenBy(std::nullopt);
    _chatId.reset();
    _messages.clear();
    if (_model)
        _model->clearSticky();
    _feed.currentId.reset();
    _feed.refresh();
    Q_EMIT changed();
    warm();
    Q_EMIT focusInputRequested();
}

void ChatPageModel::warm() {
    if (!_model)
        return;
    // The system message goes first, followed by the messages on screen, so the model is prepared
    // for the conversation as it stands.
    QList<ChatMessage> list{chatSystemMessage(appName())};
    list << _messages.messages();
    // A warm-up only saves time; its failure is logged.
    _work.start(_model->prewarm(std::move(list), true));
}

void ChatPageModel::reselected(PageId page) {
    // A tap on the chat page's own tab while the talk panel is open leads back to the messages.
    if (page == PageId::chat && _talk)
        setTalk(false);
}

// Called again whenever the texts may have changed. The callbacks capture a QPointer and not
// `this`, so a call after the page is gone does nothing.
void ChatPageModel::fillFeed() {
    _feed.labels = _labels.history;
    _feed.title = _labels.history.title;
    QPointer<ChatPageModel> self(this);
    _feed.entries = [self] {
        QList<ChatHistoryEntry> entries;
        if (!self)
            return entries;
        for (const Json& row : self->_chats) {
            if (!row.is_object())
                continue;
            const std::optional<qint64> id = rowId(row, "id");
            // Without an id the entry could not be opened, renamed or deleted, as the id is all
            // the callbacks get back.
            if (!id)
                continue;
            const QString title = rowText(row, "title");
            const std::optional<qint64> updated = rowId(row, "updated_at");
            entries << ChatHistoryEntry{
                QString::number(*id), title.isEmpty() ? self->_labels.untitled : title,
                updated ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*updated)) : std::nullopt};
        }
        return entries;
    };
    _feed.onOpen = [self](QString id) {
        if (!self)
            return;
        Q_EMIT self->closeHistoryRequested();
        bool number = false;
        const qint64 chat = id.toLongLong(&number);
        // Feed ids are decimal text made with QString::number(). Anything that does not parse
        // back, such as "abc", is ignored.
        if (number)
            self->launch(self->openChat(chat));
    };
    _feed.onNewChat = [self] {
        if (!self)
            return;
        Q_EMIT self->closeHistoryRequested();
        self->launch(self->newChat());
    };
    // The list awaits these; they hand it the page's own tasks (no coroutine lambdas: their captures
    // would die with the feed while the task still runs).
    _feed.onRename = [self](QString id, QString title) {
        bool number = false;
        const qint64 chat = id.toLongLong(&number);
        return self && number ? self->renameChat(chat, std::move(title)) : nothingToDo();
    };
    _feed.onDelete = [self](QString id) {
        bool number = false;
        const qint64 chat = id.toLongLong(&number);
        return self && number ? self->deleteChat(chat) : nothingToDo();
    };
}

QCoro::Task<void> ChatPageModel::renameChat(qint64 id, QString title) {
    QPointer<ChatPageModel> self(this);
    auto update =
        _model->db().update(QStringLiteral("chats"), id, Json{{"title", platform::toStdString(title)}});
    co_await std::move(update);
    if (!self)
        co_return;
    // The list is read again instead of patched, so it shows the stored title and the new order.
    // If the update throws, this is not reached and the old list stays.
    auto reload = loadChats();
    co_await std::move(reload);
}

QCoro::Task<void> ChatPageModel::deleteChat(qint64 id) {
    QPointer<ChatPageModel> self(this);
    auto removal = _model->db().delete_(QStringLiteral("chats"), id);
    co_await std::move(removal);
    if (!self)
        co_return;
    // Deleting the open chat also stops its running answer and forgets its id; otherwise start()
    // would later try to open a chat that no longer exists.
    if (_chatId == id) {
        auto clearing = newChat();
        co_await std::move(clearing);
        if (!self)
            co_return;
    }
    auto reload = loadChats();
    co_await std::move(reload);
}

void ChatPageModel::openHistory(QQuickItem* context, QQmlComponent* builder) {
    try {
        fillFeed();
        // Set on each opening so that the panel marks the chat now on the page, or none for a new
        // chat.
        _feed.currentId = _chatId ? std::optional<QString>(QString::number(*_chatId)) : std::nullopt;
        _work.start(showChatHistory(context, builder, _labels.history));
    } catch (const std::exception& error) {
        qCWarning(lcChatPage) << "The chat history could not open:" << error.what();
    }
}

} // namespace harlune::ui

#include "moc_chat_page_model.cpp"
