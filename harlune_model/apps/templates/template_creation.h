#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/templates/app_template.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a template makes of a new app: its layout and the rows it starts with, from the template and the
// owner's setup answers. Fetching stock photos is the caller's: it resolves the
// references `photosNeeded` lists and answers them through a `PhotoLookup`.
namespace harlune {

// A stock-photo reference ("unsplash:<id>") and whether it is shown large (a hero or a block's image).
struct PhotoNeed {
    std::string reference;
    bool large = false;
    bool operator==(const PhotoNeed&) const = default;
};

// The app's file path for a stock photo, or nullopt when it could not be fetched.
using PhotoLookup = std::function<std::optional<std::string>(std::string_view reference, bool large)>;

// Every stock photo the app made from the template with these details shows, each once.
std::vector<PhotoNeed> photosNeeded(const AppTemplate& from, bool keepSamples, const SetupAnswers& answers);

struct TemplateApp {
    AppSpec spec;
    Json rows = Json::object();   // table id -> rows to add, without empty values
    std::vector<std::string> off; // features the owner switched off
};

// The new app's spec (read and cleaned, with its extras and its template core) and its starting rows.
TemplateApp appFromTemplate(const AppTemplate& from, bool keepSamples, const SetupAnswers& answers,
                            const PhotoLookup& photos);

} // namespace harlune
