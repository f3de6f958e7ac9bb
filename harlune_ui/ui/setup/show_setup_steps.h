#pragma once

#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"

#include <QCoroTask>

#include <optional>

class QQuickItem;

namespace harlune::ui {

class AppModel;

/** @brief Below this window width the steps fill the window as a page; from it up they are a dialog. */
inline constexpr int setupStepsDialogWidth = 600;

/**
 * @brief Walks the owner through setting up a business app from `from` over the window of `context`, and
 * completes with the answers once the owner approves on the last step, or none when the steps are
 * cancelled or closed. `marketAllowed` offers the "Listed on Brenvik" feature; `readMenu` reads the menu
 * step's pages and is passed to the menu import unchanged. Nothing is created or stored here.
 */
QCoro::Task<std::optional<SetupAnswers>> showSetupSteps(QQuickItem* context, AppModel* model,
                                                        AppTemplate from, bool marketAllowed,
                                                        MenuReading readMenu);

} // namespace harlune::ui
