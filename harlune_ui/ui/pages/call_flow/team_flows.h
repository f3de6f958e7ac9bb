#pragma once

#include <QCoroTask>

class QQuickItem;

namespace harlune::ui {

class AppModel;
struct FlowActions;

// "Add AI agent": asks for a role, adds it and opens the new card's editor. Nothing when dismissed.
QCoro::Task<void> pickRoleFlow(QQuickItem* opener, AppModel* model);
// "Add person": adds a person card and opens its editor.
QCoro::Task<void> addPersonFlow(QQuickItem* opener, AppModel* model);
// "Set up a team": asks for a kind of business and adds its team. Nothing when dismissed.
QCoro::Task<void> setupTeamFlow(QQuickItem* opener, AppModel* model);

// Fills in the page's openEditor, pickRole, addPerson and setupTeam with the ones above.
void useAgentEditorActions(FlowActions& actions);

} // namespace harlune::ui
