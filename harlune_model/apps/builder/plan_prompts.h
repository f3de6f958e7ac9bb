#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/build_job.h"
#include "harlune_model/apps/picture_notes.h"
#include "harlune_model/llm/ask_for_json.h"

#include <QCoroTask>

#include <string>
#include <utility>
#include <vector>

// The first steps of building an app with the model: the setup questions, the plan and changes to it.
namespace harlune::AppBuilder {

// The features question (the model's features, then the catalogue's for the kind of business), then the
// model's own questions and the starter questions: always 4 to 6 questions. A model that never gives a
// usable answer leaves the catalogue features and the starter questions.
QCoro::Task<std::vector<BuildQuestion>> askQuestions(AskFunction ask, std::string request,
                                                     std::vector<PictureNotes> pictures);

// A plan (tables and pages with ids, titles and purposes, no fields or blocks yet) from the request and
// the answered questions, named after the business when its name is given. Throws BuildError when the
// model gives no usable plan.
QCoro::Task<AppSpec> makePlan(AskFunction ask, std::string request,
                              std::vector<std::pair<std::string, std::string>> answers, Features features,
                              std::vector<PictureNotes> pictures, std::string businessName,
                              std::string style);

// The whole plan with the owner's change made; its site settings (apart from a new tagline), theme
// colour and features stay the old plan's. Throws BuildError when the model gives no usable plan.
QCoro::Task<AppSpec> changePlan(AskFunction ask, AppSpec plan, std::string change);

} // namespace harlune::AppBuilder
