#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/llm/ask_for_json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

// The cover photo's height, focus and shade settings the request's words ask for, as a changed copy of the
// site settings; nothing when the words ask for no cover change. Never calls the model.
std::optional<SiteSettings> heroTweaks(const QString& request, const SiteSettings& site);

} // namespace harlune

namespace harlune::AppBuilder {

// The layout with the site details (tagline, about, address, phone, email, footer, currency) and possibly
// the name the model gives after the request; an empty detail is removed. BuildError when the model never
// gives a JSON object.
QCoro::Task<AppSpec> changeDetails(AskFunction ask, AppSpec spec, QString request);

} // namespace harlune::AppBuilder
