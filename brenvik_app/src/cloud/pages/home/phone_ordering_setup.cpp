/*
 * Finds the agents for incoming calls that lack an ordering skill, offers one button for each
 * missing pair and, on a tap, writes the skill into the agent's access settings. The skills are
 * read first, and the agents only once an ordering skill is among them; rebuild then derives the
 * missing grants and the view from both. Taps enter a queue that a single runGrants coroutine
 * empties one by one. _read tells whether the outcome is known yet; until then the view reserves
 * the panel's space.
 */
#include "brenvik_app/src/cloud/pages/home/phone_ordering_setup.h"

#include "brenvik_app/src/cloud/pages/home/home_today_texts.h"
#include "harlune_ui/state/data_api.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <exception>

namespace brenvik {

// Named rather than anonymous: the folder's files share unity batches.
namespace ordering_rows {

Q_LOGGING_CATEGORY(orderingLog, "brenvik.cloud.pages.home.ordering")

std::optional<qint64> idOf(const Json& value) {
    // An id may arrive as an integer, a whole float or text; all three forms must give the same
    // number, or a granted skill would look missing.
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Below this bound a double holds every whole number exactly and the cast cannot overflow.
        // 7.0 gives 7; 7.5, infinity and NaN give none.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 9.0e15)
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        // Blanks around the number are allowed, so " 12 " gives 12; "12a" and an empty text give
        // none.
        const qint64 number = platform::toQString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

std::optional<qint64> columnId(const Json& row, const char* column) {
    if (!row.is_object())
        return std::nullopt;
    const auto found = row.find(column);
    return found == row.end() ? std::nullopt : idOf(*found);
}

QString textOf(const Json& row, const char* column) {
    if (!row.is_object())
        return {};
    const auto found = row.find(column);
    if (found == row.end() || found->is_null())
        return {};
    // A value that is not text is written out as JSON, so an access column holding an object gives
    // text that accessOf can parse again.
    return found->is_string() ? platform::toQString(found->get<std::string>()) : platform::dumpJsonQ(*found);
}

// The access object of an agent's row ("{}" for an empty column); none when it is not a JSON object.
std::optional<Json> accessOf(const Json& agent) {
    // An empty column means no settings yet and can still take a grant. Text that does not parse
    // to an object gives none, which lets the callers leave such settings untouched.
    QString text = textOf(agent, "access");
    if (text.trimmed().isEmpty())
        text = QStringLiteral("{}");
    std::optional<Json> access = platform::parseJson(text);
    if (!access || !access->is_object())
        return std::nullopt;
    return access;
}

// The ids of "appSkills" in order, each once; what is not an id is left out.
QList<qint64> appSkillsOf(const Json& access) {
    // [3, "3", 4.0, "x"] gives 3 and 4. A missing or non-array entry counts as no skills.
    QList<qint64> ids;
    const auto found = access.find("appSkills");
    if (found == access.end() || !found->is_array())
        return ids;
    for (const Json& entry : *found) {
        const std::optional<qint64> id = idOf(entry);
        if (id && !ids.contains(*id))
            ids.append(*id);
    }
    return ids;
}

} // namespace ordering_rows

// The agents get no table here, only the signal; skillsRead sets their table once it is known that
// they are needed.
PhoneOrderingSetupState::PhoneOrderingSetupState(QObject* parent)
    : QObject(parent) {
    _skills.setTable(QStringLiteral("skills"));
    _skills.setWhere(QStringLiteral("enabled = 1 AND app_id IS NOT NULL"));
    connect(&_skills, &harlune::ui::Rows::rowsChanged, this, &PhoneOrderingSetupState::skillsRead);
    connect(&_agents, &harlune::ui::Rows::rowsChanged, this, &PhoneOrderingSetupState::rebuild);
    rebuild();
}

void PhoneOrderingSetupState::setModelObject(QObject* model) {
    auto* appModel = qobject_cast<harlune::ui::AppModel*>(model);
    if (_model == appModel)
        return;
    _model = appModel;
    // The new engine's outcome is unknown, so the space is reserved again, and the earlier
    // engine's grants must go because a tap picks from _missing by index.
    _read = false;
    _missing.clear();
    // Emptied before the model changes, so the agents wait for the new engine's skills. The skills
    // get the model last: their rows lead to skillsRead, which may start reading the agents and
    // needs the new model in place there.
    _agents.setTable({});
    _agents.setModel(appModel);
    _skills.setModel(appModel);
    rebuild();
}

void PhoneOrderingSetupState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    rebuild();
}

// The colon belongs to the test: "order:x" is an ordering skill, "order" alone or a missing kind
// is not.
bool PhoneOrderingSetupState::isOrderSkill(const Json& skill) {
    return ordering_rows::textOf(skill, "app_kind").startsWith(QStringLiteral("order:"));
}

// Agent 5 holds skill 10, the "all" skill of app 1. Ordering skill 11 of app 1 is then covered,
// while ordering skill 12 of app 2 gives the grant 5, 12. The result runs agent by agent in the
// order of the rows, which is also the order of the buttons.
QList<PhoneOrderingSetupState::Grant> PhoneOrderingSetupState::missingGrants(const QList<Json>& skills,
                                                                             const QList<Json>& agents) {
    QList<Grant> missing;
    for (const Json& agent : agents) {
        const std::optional<qint64> agentId = ordering_rows::columnId(agent, "id");
        const std::optional<Json> access = ordering_rows::accessOf(agent);
        // An agent without an id cannot be written to, and withSkill would refuse one with
        // unreadable settings, so neither gets a button.
        if (!agentId || !access)
            continue;
        const QList<qint64> granted = ordering_rows::appSkillsOf(*access);
        // The apps whose "all" skill the agent holds.
        QList<qint64> everything;
        // Needs a full pass of its own, because an app's "all" skill may come after its ordering
        // skill in the rows.
        for (const Json& skill : skills) {
            const std::optional<qint64> id = ordering_rows::columnId(skill, "id");
            const std::optional<qint64> app = ordering_rows::columnId(skill, "app_id");
            if (id && app && ordering_rows::textOf(skill, "app_kind") == u"all" && granted.contains(*id))
                everything.append(*app);
        }
        for (const Json& skill : skills) {
            const std::optional<qint64> id = ordering_rows::columnId(skill, "id");
            const std::optional<qint64> app = ordering_rows::columnId(skill, "app_id");
            // An ordering skill without a usable app id cannot be covered by an "all" skill, but
            // is still offered.
            if (!id || !isOrderSkill(skill) || granted.contains(*id) || (app && everything.contains(*app)))
                continue;
            missing.append(Grant{.agent = *agentId,
                                 .skill = *id,
                                 .agentName = ordering_rows::textOf(agent, "name"),
                                 .skillName = ordering_rows::textOf(skill, "name")});
        }
    }
    return missing;
}

// Replaces only "appSkills" and keeps the other settings of the row. The list is written back as
// plain numbers: [3, "3", 4.0] with skill 7 becomes [3, 4, 7], and a skill already there is not
// added twice. Throws when the settings are not an object, so that the caller writes nothing over
// them.
Json PhoneOrderingSetupState::withSkill(const Json& agentRow, qint64 skill) {
    std::optional<Json> access = ordering_rows::accessOf(agentRow);
    if (!access)
        throw platform::UserError(QStringLiteral("The agent's access settings are not an object."));
    QList<qint64> ids = ordering_rows::appSkillsOf(*access);
    if (!ids.contains(skill))
        ids.append(skill);
    Json list = Json::array();
    for (const qint64 id : std::as_const(ids))
        list.push_back(id);
    (*access)["appSkills"] = std::move(list);
    return std::move(*access);
}

void PhoneOrderingSetupState::skillsRead() {
    bool ordering = false;
    for (const Json& skill : _skills.rows())
        ordering = ordering || isOrderSkill(skill);
    if (!ordering) {
        // No ordering app: the agents are not read, and nothing shows.
        _agents.setTable({});
        // Without an ordering skill the outcome is known as soon as the skills have loaded; before
        // that, an empty list proves nothing and the space stays reserved.
        _read = _skills.loaded();
        rebuild();
        return;
    }
    // An empty table means the agents are not being read yet. The filter is set before the table
    // so that it already holds when reading starts; the agents' own signal then leads to rebuild.
    if (_agents.table().isEmpty()) {
        _agents.setWhere(QStringLiteral("enabled = 1 AND handles = 'incoming'"));
        _agents.setTable(QStringLiteral("agents"));
        return;
    }
    rebuild();
}

void PhoneOrderingSetupState::rebuild() {
    const bool ordering = readsAgents();
    // Once set it stays through later reads, so the reserved space does not come back until the
    // model changes.
    if (ordering && _agents.loaded())
        _read = true;
    // Until the agents arrive the earlier list stays, as the first read shows only a reserved space.
    if (!ordering)
        _missing.clear();
    else if (_agents.loaded())
        _missing = missingGrants(_skills.rows(), _agents.rows());
    QVariantList buttons;
    for (const Grant& grant : std::as_const(_missing)) {
        // Busy covers the grant being written and those still queued, the same test by which allow
        // drops a second tap.
        const bool busy = (_current && *_current == grant) ||
                          std::find(_queue.begin(), _queue.end(), grant) != _queue.end();
        buttons.append(QVariantMap{
            {QStringLiteral("key"),
             QStringLiteral("allow-order-skill-%1-%2").arg(grant.agent).arg(grant.skill)},
            {QStringLiteral("label"), today_texts::allowLabel(_wording, grant.agentName, grant.skillName)},
            {QStringLiteral("busy"), busy}});
    }
    _view = QVariantMap{
        {QStringLiteral("shown"), !buttons.isEmpty()},
        {QStringLiteral("reserve"), !_read},
        {QStringLiteral("title"), today_texts::word(_wording, QStringLiteral("orderingTitle"))},
        {QStringLiteral("text"), today_texts::word(_wording, QStringLiteral("orderingText"))},
        {QStringLiteral("buttons"), buttons},
    };
    emit viewChanged();
}

// The index counts in _missing, which has the order of the buttons of the last rebuild; one
// outside the list is ignored.
void PhoneOrderingSetupState::allow(int index) {
    try {
        if (index < 0 || index >= _missing.size())
            return;
        // A copy, since the rebuild below may replace the list the grant came from.
        const Grant grant = _missing.at(index);
        if ((_current && *_current == grant) ||
            std::find(_queue.begin(), _queue.end(), grant) != _queue.end())
            return;
        _queue.push_back(grant);
        rebuild();
        // A run already under way picks the new entry up in its loop. A new one sets _granting
        // before its first wait, so the next tap finds it set.
        if (!_granting)
            QCoro::connect(runGrants(_model), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(ordering_rows::orderingLog) << "grant not started:" << failure.what();
    }
}

QCoro::Task<void> PhoneOrderingSetupState::runGrants(QPointer<harlune::ui::AppModel> model) {
    QPointer<PhoneOrderingSetupState> self = this;
    _granting = true;
    // One at a time: two grants for one agent written side by side would each drop the other's id.
    while (self && !_queue.empty()) {
        // Moves from the queue to _current, so the grant still counts as busy while it is being
        // written.
        _current = _queue.front();
        _queue.pop_front();
        auto task = _allowOrderSkill(model, *_current);
        co_await std::move(task);
        // The panel may have been destroyed during the write; its members, the queue included, are
        // gone then. The loop checks again because a handler of the signals below could also end
        // it.
        if (!self)
            co_return;
        // Cleared before the rebuild so the button is no longer busy. grantDone follows whether or
        // not the grant was saved.
        _current.reset();
        rebuild();
        emit grantDone();
    }
    if (self)
        _granting = false;
}

QCoro::Task<void> PhoneOrderingSetupState::_allowOrderSkill(QPointer<harlune::ui::AppModel> model,
                                                            Grant grant) {
    // Read before the first wait, while the panel surely exists. After it only parameters, locals
    // and the static withSkill are used, so the write can finish without the panel.
    const QString failed = today_texts::word(_wording, QStringLiteral("grantFailed"));
    bool written = false;
    try {
        if (!model)
            throw platform::UserError(QStringLiteral("No engine."));
        harlune::ui::DataApi& db = model->db();
        // The row as it is now, not as the panel last read it: another grant may have changed it.
        auto readTask =
            db.all(QStringLiteral("agents"), QStringLiteral("id = ?"), QList<Json>{Json(grant.agent)});
        const QList<Json> rows = co_await std::move(readTask);
        if (rows.isEmpty())
            throw platform::UserError(QStringLiteral("No such agent."));
        const Json access = withSkill(rows.front(), grant.skill);
        // The model may have gone while the row was read, so it is checked again and its database
        // asked for anew.
        if (!model)
            throw platform::UserError(QStringLiteral("No engine."));
        auto writeTask = model->db().update(QStringLiteral("agents"), grant.agent,
                                            Json{{"access", platform::dumpJson(access)}});
        co_await std::move(writeTask);
        // Reached only when the write did not throw; any earlier failure goes to the log in detail
        // and to the user as the general text.
        written = true;
    } catch (const std::exception& failure) {
        qCInfo(ordering_rows::orderingLog)
            << "grant of skill" << grant.skill << "to agent" << grant.agent << "not saved:" << failure.what();
    }
    if (!model)
        co_return;
    if (written)
        model->notifyListeners();
    else
        model->toast(failed);
}

} // namespace brenvik

#include "moc_phone_ordering_setup.cpp"
