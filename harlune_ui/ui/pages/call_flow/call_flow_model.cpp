/*
 * Loads the call flow from the database, keeps it in memory for the view, and writes the user's
 * changes back. Work runs as coroutines on the object's own state, mostly launched through start,
 * which reports failures. Changes to links, lines and agents are stored first and then read again
 * with load, so the page shows what the database holds. Layout goes the other way: positions
 * change in memory first and are saved afterwards. Since the page or the app model can vanish
 * during any wait, coroutines hold QPointers and check them before touching either again.
 */
#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/call_flow/flow_link_dialogs.h"
#include "harlune_ui/ui/pages/call_flow/flow_words.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(flowLog, "harlune.ui.callflow")

const QString agentsTable = QStringLiteral("agents");
const QString linesTable = QStringLiteral("lines");
const QString layoutKey = QStringLiteral("flow.layout");
const QString maxKey = QStringLiteral("calls.max");

// The result points into the list passed in. load replaces _agents, so a pointer from here must
// not be kept across a co_await; look the agent up again or copy what is needed first.
const FlowAgent* agentWithId(const QList<FlowAgent>& agents, qint64 id) {
    for (const FlowAgent& agent : agents)
        if (agent.id == id)
            return &agent;
    return nullptr;
}

} // namespace

// Built on the first call and shared from then on. Only the two small dialogs are set here; the
// other actions stay empty until registration fills them through this reference. Each model copies
// the set in its constructor, so later changes reach only models created after them.
FlowActions& defaultFlowActions() {
    static FlowActions actions = [] {
        FlowActions made;
        made.confirmRemove = confirmRemoveLink;
        made.pickAgent = pickFlowAgent;
        return made;
    }();
    return actions;
}

CallFlowModel::CallFlowModel(QObject* parent)
    : QObject(parent)
    , _actions(defaultFlowActions()) {}

CallFlowModel::~CallFlowModel() = default;

QObject* CallFlowModel::modelObject() const {
    return _model.data();
}

void CallFlowModel::setModelObject(QObject* model) {
    // The cast gives null for an object of another type, which has the same effect as clearing the
    // model.
    setModel(qobject_cast<AppModel*>(model));
}

void CallFlowModel::setModel(AppModel* model) {
    if (_model == model)
        return;
    // Without this, the previous app model would go on triggering panelChanged here after the
    // switch.
    if (_watch)
        disconnect(_watch);
    _model = model;
    if (_model)
        // The panel follows the live calls and the plan; the canvas reads again only after its own writes.
        _watch = connect(_model, &platform::Notifier::changed, this, &CallFlowModel::panelChanged,
                         Qt::QueuedConnection);
    emit modelChanged();
    emit panelChanged();
    if (_model)
        start(firstLoad());
}

void CallFlowModel::setView(QQuickItem* view) {
    if (_view == view)
        return;
    _view = view;
    emit viewChanged();
}

void CallFlowModel::start(QCoro::Task<void> task) {
    // The callback can run long after the task began, so the app model is checked again before the
    // toast; the log entry is written either way.
    platform::startGuarded(this, std::move(task), [this](QString message) {
        qCWarning(flowLog) << "call flow:" << message;
        if (_model)
            _model->toast(message);
    });
}

QCoro::Task<void> CallFlowModel::firstLoad() {
    // Becomes null if the page is destroyed while the coroutine is suspended. After each wait it
    // has to be tested before any member is used.
    QPointer<CallFlowModel> self(this);
    auto loading = load();
    co_await std::move(loading);
    if (!self || _agents.isEmpty())
        co_return;
    // After the next frame, once the view has told its size.
    QTimer::singleShot(0, this, [this] {
        // Checked again because another load may have emptied the list before the timer fired.
        // Passing this as the timer's context drops the call if the page is gone.
        if (!_agents.isEmpty())
            fit();
    });
}

// Reads agents, layout, call limit and lines one after another into locals, and touches the
// members only once all four have arrived. A failed or abandoned load therefore leaves the
// previous state whole, and the view never sees new agents beside old lines.
QCoro::Task<void> CallFlowModel::load() {
    QPointer<CallFlowModel> self(this);
    QPointer<AppModel> model = _model;
    if (!model)
        co_return;
    auto agentsRead =
        model->db().all(agentsTable, QStringLiteral("handles IN ('incoming', 'handoff', 'human')"),
                        std::nullopt, QStringLiteral("id"));
    const QList<Json> agentRows = co_await std::move(agentsRead);
    if (!self || !model)
        co_return;
    auto layoutRead = model->db().setting(layoutKey);
    const std::optional<QString> layout = co_await std::move(layoutRead);
    if (!self || !model)
        co_return;
    auto maxRead = model->db().setting(maxKey);
    const std::optional<QString> max = co_await std::move(maxRead);
    if (!self || !model)
        co_return;
    // Ordered by id because a line's index in this list decides its place on the canvas and
    // identifies it in setLineAgent and startLineLink.
    auto linesRead = model->db().all(linesTable, std::nullopt, std::nullopt, QStringLiteral("id"));
    const QList<Json> lineRows = co_await std::move(linesRead);
    if (!self || !model)
        co_return;
    QList<FlowAgent> agents;
    agents.reserve(agentRows.size());
    for (const Json& row : agentRows)
        agents.append(FlowAgent::fromRow(row));
    QList<FlowLine> lines;
    lines.reserve(lineRows.size());
    for (const Json& row : lineRows)
        lines.append(FlowLine::fromRow(row));
    // From here to the end nothing waits, so the new state appears in one step. Positions have to
    // be complete before the cards and links, as both are built from them, and the signals come
    // last so that readers find everything updated.
    _agents = std::move(agents);
    _lines = std::move(lines);
    // When this ends up empty, shownMax falls back to the app model's default.
    _maxCalls = lenientInteger(max);
    _positions = flow::parseLayout(layout);
    flow::placeDefaults(_agents, _positions);
    _cards.reset(_agents, _positions);
    relink();
    emit loaded();
    emit layoutChanged();
    emit panelChanged();
}

// Links are derived data. Call this after any change to agents, lines or positions, or hit tests
// and drawing will use the old geometry.
void CallFlowModel::relink() {
    _links = flow::links(_agents, _lines, _positions);
    emit linksChanged();
}

QCoro::Task<void> CallFlowModel::saveLayout() {
    if (!_model)
        co_return;
    // All positions go into one setting as a single text, so every save replaces the whole layout.
    // Nothing after the wait uses a member, hence no QPointer.
    auto writing = _model->db().setSetting(layoutKey, flow::layoutText(_positions));
    co_await std::move(writing);
}

// The given ids are the complete new list, not an addition: callers start from passTargets and add
// or remove one entry.
QCoro::Task<void> CallFlowModel::setPassTo(qint64 agentId, QList<qint64> ids) {
    QPointer<CallFlowModel> self(this);
    QPointer<AppModel> model = _model;
    if (!model)
        co_return;
    // The row as stored now, so keys another view wrote since the last load are kept.
    auto reading = model->db().all(agentsTable, QStringLiteral("id = ?"), QList<Json>{Json(agentId)});
    const QList<Json> rows = co_await std::move(reading);
    // Only the app model is tested here, not the page: a change the user has made is still stored
    // if the page closes during the read. An agent deleted meanwhile gives no rows and ends the
    // task.
    if (!model || rows.isEmpty())
        co_return;
    const Json access = accessWithPassTo(accessRead(platform::fields::member(rows.first(), "access")), ids);
    auto writing = model->db().update(agentsTable, agentId, Json{{"access", platform::dumpJson(access)}});
    co_await std::move(writing);
    if (!self)
        co_return;
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> CallFlowModel::setLineAgent(int lineIndex, qint64 agentId) {
    QPointer<CallFlowModel> self(this);
    QPointer<AppModel> model = _model;
    if (!model || lineIndex < 0 || lineIndex >= _lines.size())
        co_return;
    // Copied, along with the agent's name below, because a load during the waits can replace both
    // lists and leave references dangling.
    const FlowLine line = _lines[lineIndex];
    const FlowAgent* agent = agentWithId(_agents, agentId);
    QString agentName;
    if (agent)
        agentName = agent->name;
    auto reading = model->db().all(linesTable, QStringLiteral("id = ?"), QList<Json>{Json(line.id)});
    const QList<Json> rows = co_await std::move(reading);
    if (!model || rows.isEmpty())
        co_return;
    // Taken from the row just read rather than from _lines, so only agentId changes and other
    // config keys keep their stored values.
    Json config = FlowLine::fromRow(rows.first()).config;
    config["agentId"] = agentId;
    auto writing = model->db().update(linesTable, line.id, Json{{"config", platform::dumpJson(config)}});
    co_await std::move(writing);
    if (!model)
        co_return;
    auto logging = model->log(flow_words::callsTo + line.title + flow_words::answeredBy + agentName);
    co_await std::move(logging);
    if (!self)
        co_return;
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> CallFlowModel::changeMaxCalls(int count) {
    QPointer<CallFlowModel> self(this);
    if (!_model)
        co_return;
    auto setting = _model->setMaxCalls(count);
    co_await std::move(setting);
    if (!self)
        co_return;
    // Set after the write has finished, so if storing the number throws, the panel goes on showing
    // the old one.
    _maxCalls = count;
    emit panelChanged();
}

QCoro::Task<void> CallFlowModel::removeLinkAt(QPointF canvasPoint) {
    QPointer<CallFlowModel> self(this);
    const std::optional<int> hit = flow::agentLinkAt(_links, canvasPoint);
    if (!hit)
        co_return;
    // The ids are copied because _links may be rebuilt while the confirmation is open, and the
    // index would then mean another link.
    const qint64 source = _links[*hit].source;
    const qint64 target = _links[*hit].target;
    const FlowAgent* from = agentWithId(_agents, source);
    const FlowAgent* to = agentWithId(_agents, target);
    if (!from || !to || !_actions.confirmRemove)
        co_return;
    const QString text = from->name + flow_words::wontPass + to->name + flow_words::anyMore;
    auto asking = _actions.confirmRemove(_view, text);
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    // Looked up afresh, since the earlier pointer may be stale after the dialog. The targets are
    // also read now: if the agent passes to 2, 3 and 5 and the link to 3 goes, the list written is
    // 2 and 5.
    from = agentWithId(_agents, source);
    if (!from)
        co_return;
    QList<qint64> ids = passTargets(*from, _agents);
    ids.removeAll(target);
    auto writing = setPassTo(source, ids);
    co_await std::move(writing);
}

QCoro::Task<void> CallFlowModel::tidy() {
    // Overwrites the entries tidyPositions returns and leaves any others in _positions as they
    // were.
    for (auto& [id, place] : flow::tidyPositions(_agents))
        _positions[id] = place;
    _cards.moved(_positions);
    relink();
    emit layoutChanged();
    QPointer<CallFlowModel> self(this);
    auto saving = saveLayout();
    co_await std::move(saving);
    if (self)
        fit();
}

QCoro::Task<void> CallFlowModel::openEditor(qint64 agentId) {
    QPointer<CallFlowModel> self(this);
    if (_actions.openEditor) {
        // However the editor closes, the page shows what is stored.
        std::exception_ptr failure;
        // C++ does not allow co_await inside a catch block, so the exception is kept, the reload
        // runs outside the handler, and the failure is thrown on afterwards. The page is thus
        // refreshed even when the editor failed.
        try {
            auto editing = _actions.openEditor(_view, _model, agentId);
            co_await std::move(editing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self) {
            auto loading = load();
            co_await std::move(loading);
        }
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    qCWarning(flowLog) << "no agent editor to open";
}

QCoro::Task<void> CallFlowModel::find() {
    QPointer<CallFlowModel> self(this);
    if (!_actions.pickAgent || _agents.isEmpty())
        co_return;
    QVariantList choices;
    for (const FlowAgent& agent : _agents)
        choices.append(QVariantMap{{QStringLiteral("id"), agent.id},
                                   {QStringLiteral("name"), agent.name},
                                   {QStringLiteral("role"), agent.role},
                                   {QStringLiteral("person"), agent.isPerson()}});
    auto picking = _actions.pickAgent(_view, choices);
    const std::optional<qint64> chosen = co_await std::move(picking);
    if (self && chosen)
        goTo(*chosen);
}

// The callable is taken by value so that it lives in the coroutine frame for as long as its dialog
// is open, independent of _actions. An action that was never filled in arrives empty and is only
// logged.
QCoro::Task<void> CallFlowModel::runFlow(std::function<QCoro::Task<void>(QQuickItem*, AppModel*)> flow) {
    QPointer<CallFlowModel> self(this);
    if (!flow) {
        qCWarning(flowLog) << "that flow is not available here";
        co_return;
    }
    auto running = flow(_view, _model);
    co_await std::move(running);
    if (!self)
        co_return;
    auto loading = load();
    co_await std::move(loading);
}

} // namespace harlune::ui

#include "moc_call_flow_model.cpp"
