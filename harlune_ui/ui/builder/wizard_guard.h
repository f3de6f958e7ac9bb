#pragma once

#include "harlune_ui/ui/shared/failure_sentence.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

namespace harlune::ui {

class AppModel;

// Awaits the work; a failure is shown as its sentence in the snack bar instead of being lost with an
// un-awaited task. Then `after` runs in every case, so the control that started the work works again.
QCoro::Task<void> showingFailure(QPointer<AppModel> model, QCoro::Task<void> work,
                                 std::function<void()> after = {});

} // namespace harlune::ui
