#pragma once

#include <QCoroTask>
#include <QString>

class QObject;
class QQuickItem;

namespace brenvik {

// Shows the module's dialog `file` ("TipAmountDialog.qml") over the window of `context` with `state` and the
// wording, and completes once it has closed (at once without a shown view). The dialog reads and answers
// through `state`, which the caller owns and reads afterwards.
QCoro::Task<void> showAmountsDialog(QQuickItem* context, QString file, QObject* state, QString wording);

} // namespace brenvik
