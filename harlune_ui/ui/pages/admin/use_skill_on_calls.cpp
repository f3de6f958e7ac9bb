/*
 * Asks which phone agents may use a skill on calls and stores the answer in their access settings.
 * useSkillOnCalls reads agents and lines, shows the dialog on a SkillGrantChoice that holds the
 * ticks, and hands the chosen ids to storeSkillGrant after a confirmed answer. storeSkillGrant
 * compares them with the grants in the agent rows it was given and writes just the differences.
 * The page or the model can go away during any wait, so the QPointers are tested again before they
 * are used.
 */
#include "harlune_ui/ui/pages/admin/use_skill_on_calls.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/admin/records_logic.h"
#include "harlune_ui/ui/pages/admin/skills_logic.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>

namespace harlune::ui {

SkillGrantChoice::SkillGrantChoice(Json skill, QList<Json> agents, QList<Json> lines, QObject* parent)
    : QObject(parent)
    , _skill(std::move(skill))
    , _agents(std::move(agents))
    , _lines(std::move(lines)) {
    // The dialog opens with the stored state: an agent whose list already contains this skill
    // starts ticked.
    const qint64 skillId = cellNumber(_skill, "id");
    for (const Json& agent : _agents) {
        if (givenSkills(agent).contains(skillId))
            _chosen.append(cellNumber(agent, "id"));
    }
}

QString SkillGrantChoice::title() const {
    return QStringLiteral("Use \u201c") + shownCell(_skill, "name") + QStringLiteral("\u201d on calls");
}

QVariantList SkillGrantChoice::agents() const {
    QVariantList result;
    for (const Json& agent : _agents) {
        const qint64 id = cellNumber(agent, "id");
        result.append(QVariantMap{{QStringLiteral("id"), id},
                                  {QStringLiteral("name"), shownCell(agent, "name")},
                                  {QStringLiteral("answers"), answersText(agent, _lines)},
                                  {QStringLiteral("ticked"), _chosen.contains(id)}});
    }
    return result;
}

// Setting a tick to the state it already has does nothing. So changed is not emitted without need,
// and an id cannot get into the list twice.
void SkillGrantChoice::tick(qint64 agentId, bool on) {
    if (_chosen.contains(agentId) == on)
        return;
    if (on)
        _chosen.append(agentId);
    else
        _chosen.removeAll(agentId);
    emit changed();
}

QCoro::Task<void> useSkillOnCalls(QPointer<AppModel> model, QPointer<QQuickItem> context, Json skill) {
    if (!model)
        co_return;
    // Agents for outgoing calls are left out, since the choice is about answering phones. Ordering
    // by id keeps the dialog's rows in a steady order.
    auto readingAgents =
        model->db().all(QStringLiteral("agents"), QStringLiteral("handles IN ('incoming', 'handoff')"),
                        std::nullopt, QStringLiteral("id"));
    const QList<Json> agents = co_await std::move(readingAgents);
    if (!model)
        co_return;
    auto readingLines =
        model->db().all(QStringLiteral("lines"), std::nullopt, std::nullopt, QStringLiteral("id"));
    const QList<Json> lines = co_await std::move(readingLines);
    // The page went while the rows were read.
    if (!model || !context || !context->isVisible())
        co_return;

    auto* choice = new SkillGrantChoice(skill, agents, lines);
    // The choice can be destroyed while the dialog is awaited. The QPointer then turns null
    // instead of dangling.
    QPointer<SkillGrantChoice> kept = choice;
    auto asking =
        showOverlayDialog(context, QUrl(QStringLiteral("qrc:/Harlune/Ui/Admin/UseSkillDialog.qml")),
                          {{QStringLiteral("choice"), QVariant::fromValue<QObject*>(choice)}}, choice);
    const QVariant answer = co_await std::move(asking);
    const QList<qint64> chosen = kept ? kept->chosen() : QList<qint64>{};
    // Anything but a Bool that is true counts as not saved, including an empty answer that carries
    // no value.
    if (answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    auto storing = storeSkillGrant(model, std::move(skill), agents, chosen);
    co_await std::move(storing);
}

// With skill 4, an agent holding [3,4] that is not chosen has had true and wanted false, so it is
// written back with [3]. An agent where both agree is skipped, which leaves its stored text
// untouched.
QCoro::Task<void> storeSkillGrant(QPointer<AppModel> model, Json skill, QList<Json> agents,
                                  QList<qint64> chosen) {
    const qint64 skillId = cellNumber(skill, "id");
    for (const Json& agent : agents) {
        const qint64 agentId = cellNumber(agent, "id");
        const bool wanted = chosen.contains(agentId);
        const bool had = givenSkills(agent).contains(skillId);
        if (wanted == had)
            continue;
        // Tested on every round, because the model may have gone during the previous update.
        if (!model)
            co_return;
        // The whole access text is replaced, so accessWithSkill carries the agent's other settings
        // over.
        const Json access = accessWithSkill(agent, skillId, wanted);
        auto updating = model->db().update(QStringLiteral("agents"), agentId,
                                           Json{{"access", platform::dumpJson(access)}});
        co_await std::move(updating);
    }
    if (!model)
        co_return;
    // Reached even when no agent changed, so each completed save leaves an activity line.
    const QString name = platform::stringOf(skill.value("name", Json()));
    auto logging = model->log(QStringLiteral("Changed who uses ") + name + QStringLiteral(" on calls"));
    co_await std::move(logging);
    // Listeners are told last, when the grants and the activity line are both stored.
    if (model)
        model->notifyListeners();
}

} // namespace harlune::ui

#include "moc_use_skill_on_calls.cpp"
