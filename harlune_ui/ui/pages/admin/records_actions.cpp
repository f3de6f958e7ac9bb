/*
 * Runs the writes behind the automation and contact pages as coroutines of one shape: write to the
 * table, await it, then log an activity line and notify the model's listeners. The two form saves
 * first put the answers through a refusal check and hand its sentence back instead of writing. A
 * write that throws ends its coroutine before the log step, so a failed write leaves no activity
 * line.
 */
#include "harlune_ui/ui/pages/admin/records_actions.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/admin/admin_page.h"
#include "harlune_ui/ui/pages/admin/records_logic.h"

namespace harlune::ui {

namespace {

QCoro::Task<void> logAndRefresh(QPointer<AppModel> model, QString line) {
    // The model is looked up again for each use, because it can be destroyed while the log write
    // is awaited.
    auto logging = aliveModel(model).log(std::move(line));
    co_await std::move(logging);
    aliveModel(model).notifyListeners();
}

} // namespace

QCoro::Task<void> removeRecord(QPointer<AppModel> model, QString table, QString kind, qint64 id,
                               QString name) {
    auto removing = aliveModel(model).db().delete_(std::move(table), id);
    co_await std::move(removing);
    auto done = logAndRefresh(model, removedLine(kind, name));
    co_await std::move(done);
}

QCoro::Task<void> switchAutomation(QPointer<AppModel> model, qint64 id, QString name, bool on) {
    // The flag is stored as the number 1 or 0, the form that isOn on the automations page compares
    // with.
    auto updating =
        aliveModel(model).db().update(QStringLiteral("automations"), id, Json{{"enabled", on ? 1 : 0}});
    co_await std::move(updating);
    const QString line = (on ? QStringLiteral("Turned on") : QStringLiteral("Turned off")) +
                         QStringLiteral(" automation ") + name;
    auto done = logAndRefresh(model, line);
    co_await std::move(done);
}

QCoro::Task<std::optional<QString>> createAutomation(QPointer<AppModel> model, FormAnswers answers) {
    if (std::optional<QString> refused = automationRefusal(answers))
        co_return refused;
    auto inserting = aliveModel(model).db().insert(QStringLiteral("automations"), automationRow(answers));
    co_await std::move(inserting);
    auto done =
        logAndRefresh(model, QStringLiteral("Created automation ") + answers.value(QStringLiteral("name")));
    co_await std::move(done);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> addContact(QPointer<AppModel> model, FormAnswers answers) {
    if (std::optional<QString> refused = contactRefusal(answers))
        co_return refused;
    // Each answer key becomes a column name as it stands, so the field keys in contactForm must
    // match columns of the contacts table.
    Json row = Json::object();
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        row[platform::toStdString(it.key())] = platform::toStdString(it.value());
    auto inserting = aliveModel(model).db().insert(QStringLiteral("contacts"), std::move(row));
    co_await std::move(inserting);
    auto done =
        logAndRefresh(model, QStringLiteral("Added contact ") + answers.value(QStringLiteral("name")));
    co_await std::move(done);
    co_return std::nullopt;
}

} // namespace harlune::ui
