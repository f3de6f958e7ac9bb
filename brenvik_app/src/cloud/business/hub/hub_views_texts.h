#pragma once

#include <QString>
#include <QStringList>

namespace brenvik {

// Columns of the hub's tile grid at a width: 4 from 900, 3 from 560, 1 below 340, otherwise 2.
int hubGridColumns(double width);

// Where a hub page's title starts, past the bar's usual start, so that it lines up with a body wider than
// the default: half of what the page leaves beside the body, less the back button's room (72) or the bar's
// own inset (16), never below 0. No offset for a body of 900 or less.
double hubPageTitleStart(double pageWidth, double maxWidth, bool hasBack);

// How far the business is through its set-up steps: the steps also found among those done, of all steps.
struct HubSetupProgress {
    qsizetype done = 0;
    qsizetype total = 0;
    // done / total, 0 without steps.
    double fraction = 0;
};
HubSetupProgress hubSetupProgress(const QStringList& steps, const QStringList& setup);

// The texts of the hub's tiles and cards in a view wording ("en", "fa", "faDigits"); the Persian-digits one
// writes its numbers in Persian digits. Any other wording is English.
namespace hub_views_texts {

// "more", "setupTitle", "hide", "continue", "useEnglish", "switchSubtitle"; an unknown name comes back as
// it is.
QString word(const QString& wording, const QString& name);
// The label of a set-up step key; "Other" for a key without one.
QString stepLabel(const QString& wording, const QString& key);
// "{done} of {total}".
QString setupCount(const QString& wording, qsizetype done, qsizetype total);
// "To do: " and the labels of the steps not yet done, in step order, joined by the list separator.
QString setupToDo(const QString& wording, const QStringList& steps, const QStringList& setup);
// What screen readers hear for a busy tile: "Loading {title}".
QString loadingLabel(const QString& wording, const QString& title);

} // namespace hub_views_texts

} // namespace brenvik
