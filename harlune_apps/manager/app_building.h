#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/build_job.h"
#include "harlune_model/apps/picture_notes.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace harlune {

// What the vision model read from the job's pictures, in order; pictures without notes left out.
std::vector<PictureNotes> pictureNotesOf(const BuildJob& job);

// The names an owner gave for a table: a list split on new lines, commas and semicolons (repeats dropped,
// at most 200), or for a whole number n the table's title in the singular numbered 1 to n.
QStringList namesFromAnswer(const QString& text, const QString& title);

// A plain layout for a page the model could not design: a heading with the purpose, the first two tables
// customers see and a form for the first list table they add to.
std::vector<Block> simplePageBlocks(const AppSpec& spec, const PageSpec& page);

} // namespace harlune
