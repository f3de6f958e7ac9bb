/*
 * Backs the skills page: it shapes each card, switches and deletes skills, and opens the dialogs
 * for viewing, adding and using one. The actions QML calls start a task and pass it to run, while
 * the database work sits in the coroutines. After a switch or removal these notify the model's
 * listeners themselves; a write that throws skips that step. The file picker is created on first
 * use and then shared between adds.
 */
#include "harlune_ui/ui/pages/admin/skills_page_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/ui/pages/admin/admin_page.h"
#include "harlune_ui/ui/pages/admin/records_logic.h"
#include "harlune_ui/ui/pages/admin/skills_logic.h"
#include "harlune_ui/ui/pages/admin/use_skill_on_calls.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/shared/photo_pick.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

namespace harlune::ui {

namespace {

QCoro::Task<void> showInstructions(QPointer<QQuickItem> context, QString name, QString instructions) {
    auto showing =
        showOverlayDialog(context, QUrl(QStringLiteral("qrc:/Harlune/Ui/Admin/SkillViewDialog.qml")),
                          {{QStringLiteral("name"), std::move(name)},
                           {QStringLiteral("instructions"), std::move(instructions)}});
    co_await std::move(showing);
}

} // namespace

SkillsPageModel::SkillsPageModel(QObject* parent)
    : AdminPage(parent)
    , _addSkill(defaultAddSkill()) {}

SkillsPageModel::~SkillsPageModel() = default;

QVariantMap SkillsPageModel::look(const QVariantMap& row) const {
    return skillLook(platform::fromVariant(row));
}

bool SkillsPageModel::isOn(const QVariantMap& row) const {
    return cellNumber(platform::fromVariant(row), "enabled") == 1;
}

void SkillsPageModel::setEnabled(const QVariantMap& row, bool on) {
    run(_setEnabled(row, on));
}

// Takes the row by value, because the caller's reference may be gone once the coroutine has
// suspended.
QCoro::Task<void> SkillsPageModel::_setEnabled(QVariantMap row, bool on) {
    QPointer<AppModel> model = app();
    auto updating =
        aliveModel(model).db().update(QStringLiteral("skills"), row.value(QStringLiteral("id")).toLongLong(),
                                      Json{{"enabled", on ? 1 : 0}});
    co_await std::move(updating);
    // The model is looked up afresh, since it can be destroyed while the update is pending.
    aliveModel(model).notifyListeners();
}

void SkillsPageModel::view(const QVariantMap& row) {
    // The full text: the dialog scrolls it and it is plain text.
    run(showInstructions(context(), shown(row.value(QStringLiteral("name"))),
                         row.value(QStringLiteral("instructions")).toString()));
}

void SkillsPageModel::remove(const QVariantMap& row) {
    run(_remove(row));
}

QCoro::Task<void> SkillsPageModel::_remove(QVariantMap row) {
    QPointer<AppModel> model = app();
    // A null source_id, or a row without that key, means there is no source to clear, and only the
    // skill row is deleted.
    const QVariant source = row.value(QStringLiteral("source_id"));
    // The document's chunks go first, so a skill never points at a source that is half gone.
    if (!source.isNull() && source.isValid()) {
        auto removing = aliveModel(model).knowledge().removeSource(source.toLongLong());
        co_await std::move(removing);
    }
    // Reached only if removing the source did not throw. After a failure there the skill row is
    // still in place, so the removal can be started again.
    auto deleting = aliveModel(model).db().delete_(QStringLiteral("skills"),
                                                   row.value(QStringLiteral("id")).toLongLong());
    co_await std::move(deleting);
    aliveModel(model).notifyListeners();
}

void SkillsPageModel::useOnCalls(const QVariantMap& row) {
    run(useSkillOnCalls(app(), context(), platform::fromVariant(row)));
}

void SkillsPageModel::addSkill() {
    // Without an add action the call does nothing, and no picker is created.
    if (!_addSkill)
        return;
    run(_addSkill(app(), picker(), context()));
}

// Creation waits for the first use because the picker needs a QML engine, which is found through
// the page's item. Later calls return the same picker, still tied to the engine and item of the
// first call. Handing out a shared pointer lets a running add keep the picker alive even if this
// page model is destroyed.
std::shared_ptr<FilePicker> SkillsPageModel::picker() {
    if (!_picker) {
        QQuickItem* item = context();
        QQmlEngine* engine = item ? qmlEngine(item) : nullptr;
        if (!engine)
            throw std::logic_error("the skills page has no view to open the file dialog over");
        _picker = std::make_shared<QuickFilePicker>(*engine, item);
    }
    return _picker;
}

} // namespace harlune::ui

#include "moc_skills_page_model.cpp"
