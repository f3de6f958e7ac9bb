/*
 * Bundles the setup steps, the business details and the menu import into one TemplatePages value,
 * through which they can be opened.
 */
#include "harlune_ui/ui/builder/builder_flows.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/menu_import/open_menu_import.h"
#include "harlune_ui/ui/setup/show_business_details.h"
#include "harlune_ui/ui/setup/show_setup_steps.h"

namespace harlune::ui {

// The lambdas capture nothing, so the value depends on no object's lifetime. They are not
// coroutines themselves but pass on the task of the page they call. The setup steps dereference
// model at once for the menu reading, so it must not be null there.
TemplatePages programPages() {
    TemplatePages pages;
    pages.setupSteps = [](QQuickItem* context, AppModel* model, AppTemplate from,
                          bool marketAllowed) -> QCoro::Task<std::optional<SetupAnswers>> {
        return showSetupSteps(context, model, std::move(from), marketAllowed, menuReadingOf(model->apps()));
    };
    pages.businessDetails = [](QQuickItem* context, AppModel* model, qint64 appId,
                               bool justMade) -> QCoro::Task<void> {
        return showBusinessDetails(context, model, appId, justMade);
    };
    pages.menuImport = [](QQuickItem* context, AppModel* model, BuiltApp app) -> QCoro::Task<void> {
        return openMenuImport(context, model, std::move(app));
    };
    return pages;
}

} // namespace harlune::ui
