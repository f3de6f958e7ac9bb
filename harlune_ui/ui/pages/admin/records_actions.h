#pragma once

#include "harlune_ui/ui/pages/admin/ask_form.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace harlune::ui {

class AppModel;

// The writes of the automations and contacts pages. Each logs its activity line and refreshes the views;
// database failures reach the caller.

// Deletes the record without asking; `kind` names it in the activity line ("automation", "contact").
QCoro::Task<void> removeRecord(QPointer<AppModel> model, QString table, QString kind, qint64 id,
                               QString name);
QCoro::Task<void> switchAutomation(QPointer<AppModel> model, qint64 id, QString name, bool on);
// The save functions of the two add forms: a refusal, or none once stored.
QCoro::Task<std::optional<QString>> createAutomation(QPointer<AppModel> model, FormAnswers answers);
QCoro::Task<std::optional<QString>> addContact(QPointer<AppModel> model, FormAnswers answers);

} // namespace harlune::ui
