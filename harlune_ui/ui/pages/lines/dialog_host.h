#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

class QQuickItem;

namespace harlune::ui {

// Shows the lines module's dialog `file` in the window's overlay over `state` (its `state` property) and
// completes once it closed; `state` goes with the dialog.
QCoro::Task<void> showLinesDialog(QQuickItem* opener, QString file, QObject* state);

} // namespace harlune::ui
