#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>

class QQuickItem;

namespace harlune::ui {

class AppModel;

// Opens the forwarding dialog over the window of `opener` for the rows of the table "lines". Completes
// when it closed.
QCoro::Task<void> showLandlineDialog(QQuickItem* opener, AppModel* model, QList<Json> lines);

} // namespace harlune::ui
