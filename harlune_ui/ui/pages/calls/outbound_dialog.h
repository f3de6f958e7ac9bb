#pragma once

#include <QCoroTask>

class QQuickItem;

namespace harlune::ui {

// Asks, over the window of `context`, whether to connect a phone line before calling: true only for "Connect
// a line"; false for "Keep in queue", Escape, or when no dialog can be shown there.
QCoro::Task<bool> askConnectLine(QQuickItem* context);

} // namespace harlune::ui
