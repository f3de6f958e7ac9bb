#pragma once

#include "harlune_ui/ui/pages/admin/admin_page.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace harlune::ui {

class FilePicker;

// The skills page: each skill's card (switch, pill, "View", removal, "Use on calls") and "Add skill from a
// document".
class SkillsPageModel : public AdminPage {
    Q_OBJECT
    QML_ELEMENT
public:
    // Adds a skill from a document the owner picks over `context`.
    using AddSkill = std::function<QCoro::Task<void>(
        QPointer<AppModel> model, std::shared_ptr<FilePicker> picker, QPointer<QQuickItem> context)>;

    explicit SkillsPageModel(QObject* parent = nullptr);
    ~SkillsPageModel() override;

    // The document picker; the Qt Quick file dialog over the page unless a test sets another.
    void setFilePicker(std::shared_ptr<FilePicker> picker) { _picker = std::move(picker); }
    void setAddSkill(AddSkill add) { _addSkill = std::move(add); }

    // {pill, app, removable, viewable} of a row of "skills".
    Q_INVOKABLE QVariantMap look(const QVariantMap& row) const;
    Q_INVOKABLE bool isOn(const QVariantMap& row) const;
    Q_INVOKABLE void setEnabled(const QVariantMap& row, bool on);
    Q_INVOKABLE void view(const QVariantMap& row);
    Q_INVOKABLE void remove(const QVariantMap& row);
    Q_INVOKABLE void useOnCalls(const QVariantMap& row);
    Q_INVOKABLE void addSkill();

    // The steps, awaitable for tests.
    QCoro::Task<void> _setEnabled(QVariantMap row, bool on);
    QCoro::Task<void> _remove(QVariantMap row);

private:
    std::shared_ptr<FilePicker> picker();

    std::shared_ptr<FilePicker> _picker{};
    AddSkill _addSkill{};
};

// The default "Add skill from a document" of the page: the assistant page's action.
SkillsPageModel::AddSkill defaultAddSkill();

} // namespace harlune::ui
