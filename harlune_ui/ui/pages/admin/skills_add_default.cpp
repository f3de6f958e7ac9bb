#include "harlune_ui/ui/pages/admin/skills_page_model.h"

#include "harlune_ui/ui/pages/knowledge/skill_from_document.h"
#include "harlune_ui/ui/shared/photo_pick.h"

namespace harlune::ui {

namespace {

// Keeps the picker alive for as long as the action runs.
QCoro::Task<void> addWithPicker(QPointer<AppModel> model, std::shared_ptr<FilePicker> picker,
                                QPointer<QQuickItem> context) {
    auto adding = addSkillFromDocument(std::move(model), *picker, std::move(context));
    co_await std::move(adding);
}

} // namespace

SkillsPageModel::AddSkill defaultAddSkill() {
    return addWithPicker;
}

} // namespace harlune::ui
