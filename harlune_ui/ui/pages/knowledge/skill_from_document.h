#pragma once

#include "harlune_ui/state/app_model.h"
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>

namespace harlune::ui {

class FilePicker;

// The "Add skill" action: asks for one document, reads it, adds it to the knowledge base for everyone and
// inserts an enabled skill made from it. Never throws: a failure shows as a toast and adds no skill row.
// `picker` must outlive the action; `context` is the view it was started from (none in tests is fine).
QCoro::Task<void> addSkillFromDocument(QPointer<AppModel> model, FilePicker& picker,
                                       QPointer<QQuickItem> context);

} // namespace harlune::ui
