#pragma once

#include "harlune_ui/ui/pages/admin/ask_form.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace harlune::ui {

// The starts an automation offers, in order; the stored text is the shown text.
QStringList automationTriggers();

// One line under an automation's name: its pill ("Starts", "Loop", "Then") and tone, the text, and whether it
// is indented under the line before.
struct StepLine {
    QString pill;
    QString tone;
    QString text;
    bool indent = false;

    bool operator==(const StepLine&) const = default;
};

// "Starts" with the trigger, then one line per stored step. A steps value that is not a JSON list shows one
// line saying so; entries that are not texts are left out.
QList<StepLine> automationLines(const Json& row);

// The lines of a typed steps answer that hold more than blanks, each as typed, as the stored JSON text.
QString storedSteps(const QString& answer);

QList<FormSpec> automationForm();
QList<FormSpec> contactForm();
// The refusal of a new automation's answers, or none.
std::optional<QString> automationRefusal(const FormAnswers& answers);
std::optional<QString> contactRefusal(const FormAnswers& answers);
// The row a new automation is stored as: switched off.
Json automationRow(const FormAnswers& answers);

// The rules of a contact's calls (stored value → label), in order.
QList<QPair<QString, QString>> contactRules();
// The pill of a contact's rule: label and tone; a rule outside the table shows a green pill without text.
QVariantMap ruleLook(const QString& rule);

// "Removed automation Daily summary": the activity line of a removal.
QString removedLine(const QString& kind, const QString& name);

// The text of a column as a row shows it: direction controls out, cut when huge; empty for other types.
QString shownCell(const Json& row, const char* column);
qint64 cellNumber(const Json& row, const char* column);

} // namespace harlune::ui
