#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/llm/ask_for_json.h"

#include <QCoroTask>
#include <QString>

namespace harlune::AppBuilder {

// The layout with the look the owner's words ask for: a preset with its adjustments and the cover photo's
// settings, picked by the model and corrected by the owner's own words (dark or light, a named colour, an
// accent the model only repeated). When the model never answers acceptably the words alone decide.
// BuildError with the design check's problems when the result would be unreadable.
QCoro::Task<AppSpec> changeLook(AskFunction ask, AppSpec spec, QString request);

} // namespace harlune::AppBuilder
