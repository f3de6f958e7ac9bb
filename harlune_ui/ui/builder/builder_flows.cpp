/*
 * Carries the owner's choices through jobs of several waits: making an app from a template,
 * deleting one after a question, changing its run state and running a change asked in words. The
 * template flow creates the app first because the later steps need its id, then applies style,
 * menu and photos one after another. A failure in one of those steps is collected for the closing
 * message and does not stop the others. The page and the model may go away during a wait, so
 * pageShown() and a QPointer are asked again before they are used for messages or navigation.
 * confirmDeleteApp lets a failure reach its caller, while runApp turns it into a toast.
 */
#include "harlune_ui/ui/builder/builder_flows.h"

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_model/business/business_details.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/builder/builder_dialogs.h"
#include "harlune_ui/ui/builder/builder_logic.h"
#include "harlune_ui/ui/builder/builder_words.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(flowLog, "harlune.ui.builder.flows")

std::string templateStyle(const AppTemplate& from) {
    // Reads plan.site.style one level at a time, so a plan without a site object, or with a style
    // that is not a text, gives an empty string.
    const auto site = from.plan.find("site");
    if (site == from.plan.end() || !site->is_object())
        return {};
    const auto style = site->find("style");
    return style != site->end() && style->is_string() ? style->get<std::string>() : std::string{};
}

} // namespace

QString failureText(const std::exception& failure) {
    if (const auto* user = dynamic_cast<const platform::UserError*>(&failure))
        return user->message();
    return QString::fromUtf8(failure.what());
}

QCoro::Task<void> useTemplate(std::shared_ptr<TemplateFlowPage> page, QQuickItem* context, AppModel* model,
                              AppTemplate from, TemplatePages pages) {
    // Without a setup page there are no answers to build from, so nothing is made.
    if (!pages.setupSteps)
        co_return;
    auto asking = pages.setupSteps(context, model, from, model->isHosted());
    const std::optional<SetupAnswers> answers = co_await std::move(asking);
    // Nothing exists yet at this point, so closing the steps or leaving the page simply ends the
    // flow. Once the app is created, makeFromTemplate goes on with the style, menu and photos even
    // if the page has gone.
    if (!answers || !page->pageShown())
        co_return;
    auto making = makeFromTemplate(page, context, model, from, *answers, pages);
    co_await std::move(making);
}

QCoro::Task<void> makeFromTemplate(std::shared_ptr<TemplateFlowPage> page, QQuickItem* context,
                                   AppModel* model, AppTemplate from, SetupAnswers answers,
                                   TemplatePages pages) {
    QPointer<AppModel> guard = model;
    QPointer<QQuickItem> view = context;
    // Marks the template as being made; the mark is taken off after the outer catch, so success
    // and failure both clear it.
    page->setCreating(toQ(from.id));
    try {
        AppsApi& apps = model->apps();
        auto creating = apps.createFromTemplate(from, answers);
        const qint64 id = co_await std::move(creating);
        if (page->pageShown())
            page->setOpenId(id);
        QStringList problems;
        const std::string ownStyle = templateStyle(from);
        // The step runs when the style differs from the template's or an accent was picked. With a
        // template style "a", answers of "a" and no accent skip it, "a" with an accent sends "a"
        // and that accent, and an empty style sends "a" again because the template's own style
        // fills in.
        if (answers.style != ownStyle || !answers.accent.empty()) {
            const QString style = toQ(answers.style.empty() ? ownStyle : answers.style);
            std::optional<QString> accent;
            if (!answers.accent.empty())
                accent = toQ(answers.accent);
            // Has its own catch, as the menu and photo steps do: the app already exists, so a
            // failed extra becomes one sentence in the outcome instead of ending the flow.
            try {
                auto styling = apps.setStyle(id, style, accent);
                co_await std::move(styling);
            } catch (const std::exception& failure) {
                problems << builder_words::problemStyle + failureText(failure);
            }
        }
        if (!answers.menu.empty()) {
            std::vector<Json> rows;
            rows.reserve(answers.menu.size());
            for (const MenuDish& dish : answers.menu)
                rows.push_back(dish.toJson());
            try {
                auto saving = apps.saveMenu(id, std::move(rows), true);
                co_await std::move(saving);
            } catch (const std::exception& failure) {
                problems << builder_words::problemMenu + failureText(failure);
            }
        }
        // The name, contact and place go along with the photos here. With neither logo nor cover
        // the call is left out; createFromTemplate was already given the full answers.
        if (!answers.logo.empty() || !answers.cover.empty()) {
            BusinessDetails details;
            details.name = toQ(answers.name);
            details.phone = toQ(answers.phone);
            details.email = toQ(answers.email);
            details.address = toQ(answers.address);
            details.lat = answers.lat;
            details.lng = answers.lng;
            if (!answers.logo.empty())
                details.photos.append(BusinessPhoto{QStringLiteral("logo"), toQ(answers.logo)});
            if (!answers.cover.empty())
                details.photos.append(BusinessPhoto{QStringLiteral("outside"), toQ(answers.cover)});
            try {
                auto filling = apps.fillDetails(id, details);
                co_await std::move(filling);
            } catch (const std::exception& failure) {
                problems << builder_words::problemPhotos + failureText(failure);
            }
        }
        // Needs just the model, so the owner hears the outcome even after leaving the page.
        if (guard)
            guard->toast(templateOutcome(problems, toQ(answers.name), toQ(from.name)));
        // The wait lasts until the details page closes, and the template stays marked as being
        // made until then.
        if (guard && page->pageShown() && !templateMenuTable(from) && pages.businessDetails) {
            auto details = pages.businessDetails(view, guard, id, true);
            co_await std::move(details);
        }
    } catch (const std::exception& failure) {
        if (guard)
            guard->toast(builder_words::couldNotCreate + failureText(failure));
    }
    if (page->pageShown())
        page->setCreating(std::nullopt);
}

QCoro::Task<bool> confirmDeleteApp(QQuickItem* context, AppModel* model, BuiltApp app) {
    QPointer<AppModel> guard = model;
    const QString name = toQ(app.name());
    auto asking = showBuilderDialog(context, QStringLiteral("DeleteAppDialog.qml"),
                                    {{QStringLiteral("title"), builder_words::deleteTitle.arg(name)},
                                     {QStringLiteral("body"), builder_words::deleteBody},
                                     {QStringLiteral("cancelLabel"), builder_words::cancel},
                                     {QStringLiteral("deleteLabel"), builder_words::deleteForGood}});
    const QVariant answer = co_await std::move(asking);
    // A dismissed dialog gives no bool and counts as a no. The model is checked too, because it
    // may have gone while the question was open.
    if (!guard || answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return false;
    // Not caught here: if the delete throws, neither the toast nor the true result is reached, and
    // the caller has to report it.
    auto deleting = guard->apps().deleteApp(app.id());
    co_await std::move(deleting);
    if (guard)
        guard->toast(name + builder_words::wasDeleted);
    co_return true;
}

QCoro::Task<void> runApp(AppModel* model, qint64 id, QString action) {
    QPointer<AppModel> guard = model;
    try {
        AppsApi& apps = model->apps();
        // An action other than these three starts nothing, but the listeners are still notified at
        // the end.
        if (action == QLatin1String("start")) {
            auto task = apps.start(id);
            co_await std::move(task);
        } else if (action == QLatin1String("pause")) {
            auto task = apps.pause(id);
            co_await std::move(task);
        } else if (action == QLatin1String("stop")) {
            auto task = apps.stop(id);
            co_await std::move(task);
        }
    } catch (const std::exception& failure) {
        qCWarning(flowLog) << action << "of app" << id << "failed:" << failure.what();
        if (guard)
            guard->toast(failureText(failure));
    }
    if (guard)
        guard->notifyListeners();
}

// No text from the change means it went well. The function is taken by value so that it, and
// whatever it captured, lives as long as this coroutine waits on the task it returned. Exceptions
// are not caught and go to the caller.
QCoro::Task<void> runAiChange(AppModel* model, std::function<QCoro::Task<std::optional<QString>>()> change) {
    QPointer<AppModel> guard = model;
    auto running = change();
    const std::optional<QString> trouble = co_await std::move(running);
    if (trouble && guard)
        guard->toast(builder_words::aiTrouble + *trouble);
}

} // namespace harlune::ui
