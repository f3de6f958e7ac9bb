#pragma once

#include "harlune_model/apps/built_app.h"

#include <QCoroTask>

class QQuickItem;

namespace harlune::ui {

class AppModel;

/**
 * @brief Opens "Add your menu" for `app` over the window of `context` and completes when that page closes
 * (saved or left). Nothing is saved without its approve button.
 */
QCoro::Task<void> openMenuImport(QQuickItem* context, AppModel* model, BuiltApp app);

} // namespace harlune::ui
