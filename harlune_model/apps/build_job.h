#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/picture_notes.h"

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harlune {

enum class BuildState { waiting, working, done, simple, skipped, failed };
const char* buildStateName(BuildState state);
std::optional<BuildState> buildStateNamed(std::string_view name);

// One step of a build: its work gives the note shown under it when it finishes.
struct BuildStep {
    std::string title;
    std::function<QCoro::Task<std::string>()> action;
    BuildState state = BuildState::waiting;
    std::optional<std::string> note;
};

// A picture added to a build (base64 text) and what the vision model read from it.
struct BuildPicture {
    std::string b64;
    std::optional<PictureNotes> notes;
};

// A choice question: whether several options may be picked, and the options.
struct BuildChoice {
    bool multi = false;
    std::vector<std::string> options;
};

// One setup question put to the owner: whether several options may be picked, the answers offered (may
// be none) and the question itself.
struct BuildQuestion {
    bool multi = false;
    std::vector<std::string> options;
    std::string text;

    bool operator==(const BuildQuestion&) const = default;
};

// The state of one AI build of an app.
struct BuildJob {
    std::string stage = "describe";
    std::string request;
    std::vector<BuildPicture> pictures;
    std::vector<std::string> questions;
    std::vector<std::pair<std::string, BuildChoice>> choices;
    std::vector<std::pair<std::string, std::string>> answers;
    std::string address;
    Features features;
    bool exampleData = false;
    std::vector<std::pair<std::string, std::string>> setup;
    std::optional<AppSpec> plan;
    std::vector<BuildStep> steps;
    std::optional<std::int64_t> appId;
    std::optional<std::string> busy;
    std::optional<std::string> error;
    bool cancelled = false;
    std::optional<std::string> style;
    std::string businessName;
    // Called by the step runner after every finished step.
    std::function<void()> onStep;

    // Updates the job from the keys present in a state map published by the engine. The whole map is
    // checked first: a value of the wrong kind throws platform::RecordError naming its key, and nothing is
    // changed.
    void apply(const Json& state);
    // {"job": {...}}: what a remote UI sends back of the owner's edits.
    Json toState() const;
};

} // namespace harlune
