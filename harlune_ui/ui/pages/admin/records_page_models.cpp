/*
 * Connects the automation, contact and activity pages to the record logic and the database writes.
 * Methods that read a row convert the map from QML to JSON and let the shared logic shape it into
 * plain maps and lists. Methods that write build a coroutine and pass it to the inherited run. The
 * id and name they use come from the row the view hands in, not from a fresh query.
 */
#include "harlune_ui/ui/pages/admin/records_page_models.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/admin/ask_form.h"
#include "harlune_ui/ui/pages/admin/records_actions.h"
#include "harlune_ui/ui/pages/admin/records_logic.h"
#include "harlune_ui/ui/pages/calls/when_text.h"

namespace harlune::ui {

namespace {

// The raw stored name, for activity lines (the shown one may be cut).
QString storedName(const QVariantMap& row) {
    return row.value(QStringLiteral("name")).toString();
}

// A row without an id, or with one that is not a number, gives 0.
qint64 idOf(const QVariantMap& row) {
    return row.value(QStringLiteral("id")).toLongLong();
}

} // namespace

QVariantList AutomationsPageModel::lines(const QVariantMap& row) const {
    QVariantList result;
    for (const StepLine& line : automationLines(platform::fromVariant(row)))
        result.append(QVariantMap{{QStringLiteral("pill"), line.pill},
                                  {QStringLiteral("tone"), line.tone},
                                  {QStringLiteral("text"), line.text},
                                  {QStringLiteral("indent"), line.indent}});
    return result;
}

bool AutomationsPageModel::isOn(const QVariantMap& row) const {
    // Only 1, the value switchAutomation writes for on, counts; a missing or non-numeric cell
    // reads as 0 and shows as off.
    return cellNumber(platform::fromVariant(row), "enabled") == 1;
}

void AutomationsPageModel::setEnabled(const QVariantMap& row, bool on) {
    run(switchAutomation(app(), idOf(row), storedName(row), on));
}

void AutomationsPageModel::remove(const QVariantMap& row) {
    // The table comes first and the word for the activity line second. Both are strings, so
    // swapping them would still compile.
    run(removeRecord(app(), QStringLiteral("automations"), QStringLiteral("automation"), idOf(row),
                     storedName(row)));
}

void AutomationsPageModel::newAutomation() {
    // The save runs after this method has returned, so the lambda holds its own QPointer, which
    // turns null if the model is destroyed, and does not capture this.
    QPointer<AppModel> model = app();
    run(askForm(context(), QStringLiteral("New automation"), automationForm(), QStringLiteral("Create"),
                [model](FormAnswers answers) { return createAutomation(model, std::move(answers)); }));
}

QVariantMap ContactsPageModel::rule(const QString& rule) const {
    return ruleLook(rule);
}

void ContactsPageModel::remove(const QVariantMap& row) {
    run(removeRecord(app(), QStringLiteral("contacts"), QStringLiteral("contact"), idOf(row),
                     storedName(row)));
}

void ContactsPageModel::addContact() {
    QPointer<AppModel> model = app();
    // The qualified name is needed: inside this class a plain addContact finds the member without
    // parameters, which hides the free function.
    run(askForm(context(), QStringLiteral("Add contact"), contactForm(), QStringLiteral("Add"),
                [model](FormAnswers answers) { return harlune::ui::addContact(model, std::move(answers)); }));
}

QVariantMap LogsPageModel::entry(const QVariantMap& row) const {
    const Json json = platform::fromVariant(row);
    const QString when = whenText(cellNumber(json, "at"));
    return {{QStringLiteral("what"), shownCell(json, "what")},
            {QStringLiteral("meta"), shownCell(json, "who") + QStringLiteral(" \u00b7 ") + when}};
}

} // namespace harlune::ui

#include "moc_records_page_models.cpp"
