#pragma once

#include "harlune_model/apps/built_app.h"
#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/templates/app_template.h"
// templateMenuTable: whether a template app gets its details page after it is made.
#include "harlune_ui/ui/setup/setup_steps_model.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace harlune {
struct TableSpec;
}

namespace harlune::ui {

class AppModel;

// The sentence of a failure for the owner: a UserError's message, else the exception's text.
QString failureText(const std::exception& failure);

// The pages a template flow opens; tests put their own in.
struct TemplatePages {
    // The business setup steps: the answers, or none when they were closed without answers.
    std::function<QCoro::Task<std::optional<SetupAnswers>>(QQuickItem* context, AppModel* model,
                                                           AppTemplate from, bool marketAllowed)>
        setupSteps{};
    // The business details page for a new app; completes when it closes.
    std::function<QCoro::Task<void>(QQuickItem* context, AppModel* model, qint64 appId, bool justMade)>
        businessDetails{};
    // The menu import for an app; completes when it closes.
    std::function<QCoro::Task<void>(QQuickItem* context, AppModel* model, BuiltApp app)> menuImport{};
};

// The real pages of the program (the ones built into it; a missing one does nothing).
TemplatePages programPages();

// What a template flow tells the page it runs for.
class TemplateFlowPage {
public:
    virtual ~TemplateFlowPage() = default;
    virtual void setCreating(std::optional<QString> templateId) = 0;
    virtual void setOpenId(std::optional<qint64> id) = 0;
    // False once the page went away.
    virtual bool pageShown() const = 0;
};

// Makes an app from a template with the owner's setup answers: creates it, applies the chosen style, menu and
// photos, tells the owner what did not go on, and opens the business details when the template has no menu.
// `page` is asked whether it is still shown after each wait (a page that went away answers false).
QCoro::Task<void> useTemplate(std::shared_ptr<TemplateFlowPage> page, QQuickItem* context, AppModel* model,
                              AppTemplate from, TemplatePages pages);

// The part of useTemplate after the setup steps: the answers are given.
QCoro::Task<void> makeFromTemplate(std::shared_ptr<TemplateFlowPage> page, QQuickItem* context,
                                   AppModel* model, AppTemplate from, SetupAnswers answers,
                                   TemplatePages pages);

// Asks to delete the app with the builder's dialog; on "Delete for good" deletes it and tells the owner.
// True when it was deleted. A failed delete propagates.
QCoro::Task<bool> confirmDeleteApp(QQuickItem* context, AppModel* model, BuiltApp app);

// Starts ("start"), pauses ("pause") or stops ("stop") an app; a failure is shown as its sentence, and
// the model is told to re-read either way.
QCoro::Task<void> runApp(AppModel* model, qint64 id, QString action);

// Runs a change asked in words; an error text it gives becomes the toast "The AI had trouble: " + text.
QCoro::Task<void> runAiChange(AppModel* model, std::function<QCoro::Task<std::optional<QString>>()> change);

} // namespace harlune::ui
