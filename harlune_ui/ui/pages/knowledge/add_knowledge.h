#pragma once

#include "harlune_ui/state/app_model.h"
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace harlune::ui {

class FilePicker;
class FolderPicker;

// Adds a folder (`folder`) or several documents to the knowledge base: asks for them, then who the assistant
// may use them for, adds each, logs it and says so. Nothing chosen, a dismissed question or a page that went
// meanwhile add nothing. Failures of the pickers and the service reach the caller; what was added stays.
QCoro::Task<void> addKnowledge(QPointer<AppModel> model, std::shared_ptr<FilePicker> files,
                               std::shared_ptr<FolderPicker> folders, QPointer<QQuickItem> context,
                               bool folder);

} // namespace harlune::ui
