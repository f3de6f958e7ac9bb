/*
 * Runs the page's add and set-up actions as coroutines: a choice is asked for where one is needed,
 * the model adds the cards, and its listeners are then told. The model can be deleted during a
 * co_await, so it is held in a QPointer, which turns null on deletion, and tested again before
 * further use. Adding a single card goes on to its editor, while adding a team ends with a toast.
 */
#include "harlune_ui/ui/pages/call_flow/team_flows.h"

#include "harlune_engine/engine/team_templates.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/call_flow/agent_editor.h"
#include "harlune_ui/ui/pages/call_flow/agent_editor_words.h"
#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"
#include "harlune_ui/ui/pages/call_flow/flow_dialogs.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantMap>

namespace harlune::ui {

namespace {

// The four keys are filled in even when empty, so each entry of the list has the same shape.
QVariantMap option(const QString& title, const QString& subtitle, const QString& emoji = {},
                   bool divider = false) {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("emoji"), emoji},
            {QStringLiteral("divider"), divider}};
}

// The model must not be null, as it is used before the first check. If the opener goes while the
// card is being added, the card stays but no editor opens.
QCoro::Task<void> addAndEdit(QQuickItem* opener, AppModel* model, RoleTemplate role) {
    QPointer<QQuickItem> view(opener);
    QPointer<AppModel> app(model);
    auto adding = app->addRole(std::move(role));
    const qint64 id = co_await std::move(adding);
    if (!view || !app)
        co_return;
    // The page shows the new card at once; the editor then opens over it.
    app->notifyListeners();
    auto editing = showAgentEditor(view, app, id);
    co_await std::move(editing);
}

} // namespace

QCoro::Task<void> pickRoleFlow(QQuickItem* opener, AppModel* model) {
    QPointer<AppModel> app(model);
    if (!app)
        co_return;
    const QList<RoleTemplate> roles = offeredRoles();
    // The blank card takes index 0, which moves each role one place down in the list.
    QVariantList options{option(agent_words::blankOption, QString(), QString(), true)};
    for (const RoleTemplate& role : roles)
        options.append(option(role.role + agent_words::joiner + role.name, role.when));
    auto asking = chooseOption(opener, agent_words::addAgentTitle, options);
    const std::optional<int> chosen = co_await std::move(asking);
    // With 3 roles the options run from 0 to 3, so roles.size() itself is a valid choice: 3 picks
    // roles.at(2).
    if (!chosen || !app || *chosen < 0 || *chosen > roles.size())
        co_return;
    RoleTemplate role = blankRole();
    if (*chosen != 0)
        role = roles.at(*chosen - 1);
    auto adding = addAndEdit(opener, app, role);
    co_await std::move(adding);
}

QCoro::Task<void> addPersonFlow(QQuickItem* opener, AppModel* model) {
    if (!model)
        co_return;
    auto adding = addAndEdit(opener, model, personRole());
    co_await std::move(adding);
}

QCoro::Task<void> setupTeamFlow(QQuickItem* opener, AppModel* model) {
    QPointer<AppModel> app(model);
    if (!app)
        co_return;
    const QList<BusinessTemplate>& teams = businessTemplates();
    QVariantList options;
    for (const BusinessTemplate& team : teams) {
        QStringList titles;
        for (const RoleTemplate& role : team.roles)
            titles.append(role.role);
        options.append(option(team.label, titles.join(agent_words::joiner), team.icon));
    }
    auto asking = chooseOption(opener, agent_words::businessTitle, options);
    const std::optional<int> chosen = co_await std::move(asking);
    // There is no blank entry here, so the index matches teams directly and teams.size() is
    // already out of range.
    if (!chosen || !app || *chosen < 0 || *chosen >= teams.size())
        co_return;
    // A copy, because the list is const and the move below would otherwise have nothing it may
    // empty.
    BusinessTemplate team = teams.at(*chosen);
    auto setting = app->setUpTeam(std::move(team));
    co_await std::move(setting);
    if (!app)
        co_return;
    app->notifyListeners();
    app->toast(agent_words::teamAdded);
}

// Sets these four members and leaves the rest of actions as the caller had it.
void useAgentEditorActions(FlowActions& actions) {
    actions.openEditor = showAgentEditor;
    actions.pickRole = pickRoleFlow;
    actions.addPerson = addPersonFlow;
    actions.setupTeam = setupTeamFlow;
}

} // namespace harlune::ui
