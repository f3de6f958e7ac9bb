#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class QQuickItem;

namespace harlune::ui {

class AppModel;

// Opens the line dialog over the window of `opener`: with the line's row to change it, or none to add one.
// Completes when the dialog closed, saved or not.
QCoro::Task<void> showLineDialog(QQuickItem* opener, AppModel* model, std::optional<Json> line);

} // namespace harlune::ui
