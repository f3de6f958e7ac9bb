#pragma once

#include <QCoroTask>
#include <QtGlobal>

class QQuickItem;

namespace harlune::ui {

class AppModel;

// Opens the editor of the call-flow card with this agent id over the window of `opener` and completes once
// it has closed, whether saved, deleted, cancelled or dismissed. Completes at once when the row is gone.
QCoro::Task<void> showAgentEditor(QQuickItem* opener, AppModel* model, qint64 agentId);

} // namespace harlune::ui
