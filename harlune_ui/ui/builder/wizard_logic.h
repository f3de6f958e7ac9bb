#pragma once

#include "harlune_model/apps/access.h"
#include "harlune_model/apps/app_spec.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <string_view>

namespace harlune::ui {

// 0 to 3 for "describe", "questions", "plan" and "build"; 4 for "done" and anything else.
int wizardStepNumber(std::string_view stage);
// "Step n of 4 — …" for a step number (shown at most as 4).
QString wizardSubtitle(int step);

// The picks of a choice question and its free text, as one stored answer holds them.
struct ChoiceAnswer {
    // In the order they were picked.
    QStringList picks;
    QString other;

    bool operator==(const ChoiceAnswer&) const = default;
};
// "Pizza; Pasta; Other: gluten free": the parts without "Other: " are the picks, those with it (prefix
// taken off) joined with ", " are the other text; empty parts are dropped.
ChoiceAnswer readChoiceAnswer(const QString& stored);
// The picks, then "Other: " + the other text trimmed when not empty, joined with "; ".
QString writeChoiceAnswer(const ChoiceAnswer& answer);

// A request may go to the AI once it holds at least 10 characters after trimming.
bool requestReady(const QString& request);

// The ids of the plan's list tables that ask for the owner's real count or names, in plan order: those a
// customer booking table links to, and those whose words name tables, rooms, staff and the like.
QStringList tablesNeedingCount(const AppSpec& plan);

// The four access choices in their order ("Manager only" first), and back.
int accessIndex(const Access& access);
Access accessAt(int index);

// Every fixed text of these views by its name in the words table, for the views to show.
QVariantMap wizardWords();

// The text cut to its first `max` UTF-16 units followed by "…" when longer.
QString cutText(const QString& text, int max);

} // namespace harlune::ui
