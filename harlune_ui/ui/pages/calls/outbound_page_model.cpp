/*
 * Backs the outbound calls page: it holds the form, lets a chat model fill it from one sentence,
 * and stores it as a row of call_tasks. Most invokable commands hand a coroutine step to run(),
 * and the steps do the database, chat and dialog work. They share _draftId, which decides whether
 * a save inserts or updates, and _drafting, which blocks a second draft request. The model must be
 * set before open(), because the steps reach the engine through app(), which throws without one.
 * Page and model can both go during a suspension, so guarded pointers are checked before either is
 * used again.
 */
#include "harlune_ui/ui/pages/calls/outbound_page_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/calls/outbound_dialog.h"
#include "harlune_ui/ui/pages/calls/outbound_logic.h"
#include "harlune_ui/ui/pages/calls/outbound_words.h"
#include "platform/async/start_guarded.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(outboundLog, "harlune.ui.calls.outbound")

const QString kTasks = QStringLiteral("call_tasks");

QVariantMap entry(const QString& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

OutboundPageModel::OutboundPageModel(QObject* parent)
    : QObject(parent)
    , _ask(std::make_unique<TextController>())
    , _who(std::make_unique<TextController>())
    , _number(std::make_unique<TextController>())
    , _goal(std::make_unique<TextController>())
    , _mustFind(std::make_unique<TextController>())
    , _mayShare(std::make_unique<TextController>()) {}

OutboundPageModel::~OutboundPageModel() = default;

QObject* OutboundPageModel::model() const {
    return _model.data();
}

void OutboundPageModel::setModel(QObject* model) {
    // An object of another type casts to null, so setting it clears the model.
    AppModel* app = qobject_cast<AppModel*>(model);
    if (app == _model)
        return;
    // All connections from the old model are dropped; otherwise its changes would still refresh
    // this page, and setting it again later would deliver each change twice.
    if (_model)
        disconnect(_model, nullptr, this, nullptr);
    _model = app;
    // The "More options" switch follows the model.
    if (_model)
        connect(_model, &AppModel::changed, this, &OutboundPageModel::changed);
    emit changed();
}

QObject* OutboundPageModel::view() const {
    return _view.data();
}

void OutboundPageModel::setView(QObject* view) {
    QQuickItem* item = qobject_cast<QQuickItem*>(view);
    if (item == _view)
        return;
    _view = item;
    emit changed();
}

void OutboundPageModel::setRetry(const QString& retry) {
    // An unchanged value emits nothing, so a control that writes back what it has just read does
    // not start a loop.
    if (_retry == retry)
        return;
    _retry = retry;
    emit changed();
}

void OutboundPageModel::setWhen(const QString& when) {
    if (_when == when)
        return;
    _when = when;
    emit changed();
}

QVariantList OutboundPageModel::retryItems() {
    return {entry(QStringLiteral("2x30"), QStringLiteral("Retry 2× every 30 min")),
            entry(QStringLiteral("vm"), QStringLiteral("Leave a voicemail")),
            entry(QStringLiteral("none"), QStringLiteral("Give up"))};
}

QVariantList OutboundPageModel::whenItems() {
    return {entry(QStringLiteral("now"), QStringLiteral("Now")),
            entry(QStringLiteral("hours"), QStringLiteral("Next business hours"))};
}

QString OutboundPageModel::draftLabel() const {
    return _drafting ? outbound_words::drafting : outbound_words::draftCall;
}

bool OutboundPageModel::advanced() const {
    return _model && _model->advanced();
}

QVariantMap OutboundPageModel::words() {
    namespace w = outbound_words;
    return {{QStringLiteral("title"), w::title},
            {QStringLiteral("subtitle"), w::subtitle},
            {QStringLiteral("justAsk"), w::justAsk},
            {QStringLiteral("askHint"), w::askHint},
            {QStringLiteral("orFillIn"), w::orFillIn},
            {QStringLiteral("callDetails"), w::callDetails},
            {QStringLiteral("draft"), w::draft},
            {QStringLiteral("who"), w::who},
            {QStringLiteral("whoHint"), w::whoHint},
            {QStringLiteral("number"), w::number},
            {QStringLiteral("numberHint"), w::numberHint},
            {QStringLiteral("goal"), w::goal},
            {QStringLiteral("goalHint"), w::goalHint},
            {QStringLiteral("moreOptions"), w::moreOptions},
            {QStringLiteral("mustFind"), w::mustFind},
            {QStringLiteral("mustFindHint"), w::mustFindHint},
            {QStringLiteral("mustFindNote"), w::mustFindNote},
            {QStringLiteral("mayShare"), w::mayShare},
            {QStringLiteral("mayShareHint"), w::mayShareHint},
            {QStringLiteral("mayShareNote"), w::mayShareNote},
            {QStringLiteral("ifNoAnswer"), w::ifNoAnswer},
            {QStringLiteral("when"), w::when},
            {QStringLiteral("opening"), w::opening},
            {QStringLiteral("saveForLater"), w::saveForLater},
            {QStringLiteral("startCall"), w::startCall},
            {QStringLiteral("callQueue"), w::callQueue},
            {QStringLiteral("noCalls"), w::noCalls},
            {QStringLiteral("noCallsText"), w::noCallsText},
            {QStringLiteral("removeTask"), w::removeTask}};
}

QString OutboundPageModel::queueTable() {
    return kTasks;
}

// Drafts stay out of the queue because the form is where they appear: _load() puts the newest one
// there.
QString OutboundPageModel::queueWhere() {
    return QStringLiteral("status != 'draft'");
}

// Throwing here spares callers a null check. Code that must also work without a model, such as
// toast() and advanced(), tests _model itself.
AppModel* OutboundPageModel::app() const {
    if (!_model)
        throw std::logic_error("the outbound calls page has no engine model");
    return _model.data();
}

void OutboundPageModel::toast(const QString& text) {
    if (_model)
        _model->toast(text);
}

// A QCoro task starts when it is created, so a step has already run up to its first suspension
// when it arrives here. The command returns to QML without waiting for the rest.
void OutboundPageModel::run(QCoro::Task<void> task) {
    // A failure no step handled still reaches the owner as a sentence.
    try {
        platform::startGuarded(this, std::move(task), [this](const QString& message) {
            qCWarning(outboundLog) << "a step failed:" << message;
            toast(message);
        });
    } catch (const std::exception& error) {
        qCWarning(outboundLog) << "a step did not start:" << error.what();
    }
}

void OutboundPageModel::setDrafting(bool on) {
    if (_drafting == on)
        return;
    _drafting = on;
    emit changed();
}

void OutboundPageModel::clearForm() {
    // Forgetting the id matters as much as emptying the fields: with it kept, the next save would
    // overwrite the task just stored.
    _draftId.reset();
    for (TextController* field :
         {_ask.get(), _who.get(), _number.get(), _goal.get(), _mustFind.get(), _mayShare.get()})
        field->setText(QString());
    emit changed();
}

// ---- Commands ----

void OutboundPageModel::open() {
    if (_opened)
        return;
    _opened = true;
    run(_load());
}

void OutboundPageModel::draftCall() {
    run(_draftFromAsk());
}

void OutboundPageModel::saveForLater() {
    // The status "saved" differs from "draft", so a stored draft moves from the form into the
    // queue, where taskLook() words it with its fallback look.
    run(saveNow(QStringLiteral("saved")));
}

void OutboundPageModel::startCall() {
    run(_start());
}

void OutboundPageModel::showMoreOptions() {
    try {
        // The switch is kept in the AppModel, and advanced() reads it back from there.
        run(app()->setAdvanced(true));
    } catch (const std::exception& error) {
        qCWarning(outboundLog) << "more options:" << error.what();
    }
}

QVariantMap OutboundPageModel::look(const QVariantMap& row) const {
    return taskLook(row).toMap();
}

void OutboundPageModel::callTask(qint64 id) {
    // app() is called here outside any coroutine, so its exception would escape into the QML call.
    // Inside a step the same exception is captured in the task.
    try {
        run(app()->placeCall(id));
    } catch (const std::exception& error) {
        qCWarning(outboundLog) << "calling a task:" << error.what();
    }
}

void OutboundPageModel::removeTask(qint64 id) {
    run(_remove(id));
}

// ---- Steps ----

QCoro::Task<void> OutboundPageModel::_load() {
    QPointer<OutboundPageModel> self(this);
    // The descending order makes the first row the newest draft; older drafts are left untouched.
    auto reading =
        app()->db().all(kTasks, QStringLiteral("status = 'draft'"), std::nullopt, QStringLiteral("id DESC"));
    const QList<Json> drafts = co_await std::move(reading);
    if (!self || drafts.isEmpty())
        co_return;
    const Json& newest = drafts.first();
    const auto id = newest.find("id");
    // Without a usable id a later save could not write back to this row, so the form is left as it
    // is.
    if (id == newest.end() || !id->is_number_integer())
        co_return;
    // From here a save updates this row. With draft 7 loaded, startCall() turns row 7 into a
    // queued task and inserts no second one.
    _draftId = id->get<qint64>();
    _who->setText(jsonText(newest, "to_name"));
    _number->setText(jsonText(newest, "number"));
    _goal->setText(jsonText(newest, "goal"));
    emit changed();
}

QCoro::Task<void> OutboundPageModel::_draftFromAsk() {
    QPointer<OutboundPageModel> self(this);
    const QString ask = _ask->text();
    // A second click while an answer is under way ends here. No suspension lies between this test
    // and setDrafting(true), so two requests cannot both pass.
    if (ask.trimmed().isEmpty() || _drafting)
        co_return;
    AppModel* model = app();
    if (!model->aiReady()) {
        toast(outbound_words::setUpAi);
        co_return;
    }
    setDrafting(true);
    // The pieces land in shared state: the page may go while the model still answers.
    auto answer = std::make_shared<QString>();
    auto failed = std::make_shared<bool>(false);
    ChatStream stream;
    stream.piece = [answer](QString piece) { *answer += piece; };
    stream.failed = [failed](QString) { *failed = true; };
    const QList<ChatMessage> messages{ChatMessage(QStringLiteral("system"), outbound_words::draftPrompt),
                                      ChatMessage(QStringLiteral("user"), ask)};
    // A failure can arrive in two ways, through the stream's failed callback or as an exception
    // from the chat. Both set the same flag, so the code below has one case to handle.
    try {
        auto chatting = model->chat(messages, std::move(stream));
        co_await std::move(chatting);
    } catch (const std::exception& error) {
        qCWarning(outboundLog) << "drafting a call:" << error.what();
        *failed = true;
    }
    // The page may have been destroyed during the chat, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    std::optional<CallDraft> draft;
    // After a failure the text gathered so far is ignored, even if it holds a complete object.
    if (!*failed)
        draft = draftFromAnswer(*answer, ask);
    if (draft) {
        _who->setText(draft->who);
        _number->setText(draft->number);
        _goal->setText(draft->goal);
    } else {
        // Without a usable draft the request itself becomes the goal, and the name and number keep
        // what was typed.
        _goal->setText(ask);
        toast(outbound_words::goalOnly);
    }
    // Both outcomes reach this line, so the button is released after a failed draft too.
    setDrafting(false);
}

QCoro::Task<std::optional<qint64>> OutboundPageModel::_saveTask(QString status) {
    QPointer<OutboundPageModel> self(this);
    const QString number = _number->text().trimmed();
    const QString goal = _goal->text().trimmed();
    // Nothing is written for an incomplete form, and the empty result tells _start() not to place
    // a call.
    if (number.isEmpty() || goal.isEmpty()) {
        toast(outbound_words::incomplete);
        co_return std::nullopt;
    }
    QPointer<AppModel> model(app());
    // Everything needed from the form is read before the first suspension, so later typing or the
    // loss of the page cannot change the row or the log line.
    const QString whoTyped = _who->text();
    const QString numberTyped = _number->text();
    Json row = Json::object();
    row["to_name"] = whoTyped.trimmed().toStdString();
    row["number"] = number.toStdString();
    row["goal"] = goalText(goal, _mustFind->text().trimmed(), _mayShare->text().trimmed()).toStdString();
    row["status"] = status.toStdString();
    // This is set on an update as well, so a draft that is saved carries the time of the save.
    row["created_at"] = QDateTime::currentMSecsSinceEpoch();
    // The id is copied because the member may not be read once the page could be gone. It also
    // picks the branch: empty inserts a row, set updates that row.
    const std::optional<qint64> draftId = _draftId;
    qint64 id = 0;
    if (!draftId) {
        auto inserting = model->db().insert(kTasks, std::move(row));
        id = co_await std::move(inserting);
    } else {
        id = *draftId;
        auto updating = model->db().update(kTasks, id, std::move(row));
        co_await std::move(updating);
    }
    const QString verb = status == QLatin1String("queued") ? outbound_words::queued : outbound_words::saved;
    // The log line names the person, or the number when the name field was left empty.
    const QString callee = whoTyped.isEmpty() ? numberTyped : whoTyped;
    if (model) {
        auto logging = model->log(verb + outbound_words::aCallTo + callee);
        co_await std::move(logging);
    }
    // The form is cleared after the write has been awaited. If the write throws, this is not
    // reached and the owner's text is still there.
    if (self)
        clearForm();
    // The row is stored whether or not the page survived, so the model is told in both cases.
    if (model)
        model->notifyListeners();
    co_return id;
}

// Drops the id that _saveTask() returns, since run() takes a task without a result.
QCoro::Task<void> OutboundPageModel::saveNow(QString status) {
    auto saving = _saveTask(std::move(status));
    co_await std::move(saving);
}

QCoro::Task<bool> OutboundPageModel::askConnect() {
    // A question set through setLineQuestion() replaces the dialog, so _start() can run without a
    // view.
    if (_lineQuestion) {
        auto asking = _lineQuestion();
        const bool answer = co_await std::move(asking);
        co_return answer;
    }
    auto asking = askConnectLine(_view.data());
    const bool answer = co_await std::move(asking);
    co_return answer;
}

QCoro::Task<void> OutboundPageModel::_start() {
    QPointer<OutboundPageModel> self(this);
    AppModel* model = app();
    QPointer<AppModel> modelAlive(model);
    auto counting = model->db().count(QStringLiteral("lines"), placeableLinesWhere());
    const qint64 lines = co_await std::move(counting);
    if (!self || !modelAlive)
        co_return;
    // With no line to call from, the task is queued whichever answer comes back. The answer only
    // decides whether the lines page opens afterwards.
    if (lines == 0) {
        auto asking = askConnect();
        const bool connect = co_await std::move(asking);
        if (!self)
            co_return;
        auto saving = _saveTask(QStringLiteral("queued"));
        co_await std::move(saving);
        if (connect && modelAlive)
            modelAlive->showPage(PageId::lines);
        co_return;
    }
    auto saving = _saveTask(QStringLiteral("queued"));
    const std::optional<qint64> id = co_await std::move(saving);
    // From here on only the model is used, so the page is not checked: a call that was asked for
    // is still placed after the page closes.
    if (!id || !modelAlive)
        co_return;
    modelAlive->toast(outbound_words::calling);
    // placeCall() takes the id of a stored task, so the save has to finish first.
    auto placing = modelAlive->placeCall(*id);
    co_await std::move(placing);
}

QCoro::Task<void> OutboundPageModel::_remove(qint64 id) {
    AppModel* model = app();
    // No pointer to the page is kept, because nothing of it is used after the deletion; only the
    // model has to be checked.
    QPointer<AppModel> modelAlive(model);
    auto deleting = model->db().delete_(kTasks, id);
    co_await std::move(deleting);
    if (modelAlive)
        modelAlive->notifyListeners();
}

} // namespace harlune::ui

#include "moc_outbound_page_model.cpp"
