/*
 * Carries the state of an AI build between a BuildJob and JSON. apply works in two passes:
 * wellFormed checks the keys that are present, and only then are members overwritten, so the
 * second pass can read values without testing their kinds again. toState is not its mirror image:
 * it wraps its map in "job" and leaves out the plan, steps, questions, choices and pictures, which
 * travel only towards the job.
 */
#include "harlune_model/apps/build_job.h"

#include "harlune_model/apps/spec_text.h"
#include "platform/json/record_error.h"

namespace harlune {

// These names are the form used in JSON, and buildStateNamed compares against them, so both
// directions change together.
const char* buildStateName(BuildState state) {
    switch (state) {
    case BuildState::waiting:
        return "waiting";
    case BuildState::working:
        return "working";
    case BuildState::done:
        return "done";
    case BuildState::simple:
        return "simple";
    case BuildState::skipped:
        return "skipped";
    // Leaves the switch so that the last return serves this state and also gives a result for a
    // value outside the enum.
    case BuildState::failed:
        break;
    }
    return "failed";
}

// A new state must be added to this list as well, or its name is written but not recognised when
// read.
std::optional<BuildState> buildStateNamed(std::string_view name) {
    for (const BuildState state : {BuildState::waiting, BuildState::working, BuildState::done,
                                   BuildState::simple, BuildState::skipped, BuildState::failed})
        if (name == buildStateName(state))
            return state;
    return std::nullopt;
}

namespace {

bool textOrNull(const Json& value) {
    return value.is_string() || value.is_null();
}

// The order of the tests matters: get_ref throws on anything but a string, so the kind is tested
// first. A missing note reads as null and passes.
bool validStep(const Json& step) {
    return step.is_object() && at(step, "title").is_string() && at(step, "state").is_string() &&
           buildStateNamed(at(step, "state").get_ref<const std::string&>()) && textOrNull(at(step, "note"));
}

bool validPicture(const Json& picture) {
    return picture.is_object() && at(picture, "b64").is_string() &&
           (at(picture, "notes").is_null() || at(picture, "notes").is_object());
}

// Stops at the first bad element; an empty list passes. The callers test for an array beforehand.
bool allOf(const Json& list, bool (*valid)(const Json&)) {
    for (const Json& element : list)
        if (!valid(element))
            return false;
    return true;
}

// Whether the value under key has the kind the state map promises for it.
bool wellFormed(const std::string& key, const Json& value) {
    if (key == "stage" || key == "request" || key == "businessName")
        return value.is_string();
    if (key == "answers" || key == "setup")
        return value.is_object();
    if (key == "style" || key == "busy" || key == "error")
        return textOrNull(value);
    if (key == "choices") {
        if (!value.is_object())
            return false;
        // A choice that is not an object passes, because apply skips it; an object may leave its
        // options out but not give them another kind.
        for (const auto& [name, choice] : value.items())
            if (choice.is_object() && !at(choice, "options").is_null() && !at(choice, "options").is_array())
                return false;
        return true;
    }
    if (key == "questions")
        return value.is_array();
    if (key == "plan")
        return value.is_null() || value.is_object();
    if (key == "steps")
        return value.is_array() && allOf(value, validStep);
    // A number with a fraction part, even 3.0, is refused.
    if (key == "appId")
        return value.is_null() || value.is_number_integer();
    if (key == "pictures")
        return value.is_array() && allOf(value, validPicture);
    // "features", "exampleData" and "address" end here: apply hands them to conversions that take
    // any kind of value, so there is nothing to refuse.
    return true;
}

// Flattens a map into pairs in the map's own order. A null becomes the text "null", so its key is
// not lost.
std::vector<std::pair<std::string, std::string>> textMap(const Json& map) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [key, value] : map.items())
        entries.emplace_back(key, value.is_null() ? std::string("null") : renderedText(value));
    return entries;
}

// Call only on values that passed textOrNull, since get throws on another kind.
std::optional<std::string> optionalText(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    return value.get<std::string>();
}

} // namespace

void BuildJob::apply(const Json& state) {
    static const char* const keys[] = {"stage",       "request", "businessName", "answers", "features",
                                       "exampleData", "style",   "address",      "setup",   "choices",
                                       "questions",   "plan",    "steps",        "appId",   "busy",
                                       "error",       "pictures"};
    if (!state.is_object())
        throw platform::RecordError(QStringLiteral("The build job state is not an object."));
    // A new key with a required kind needs an entry in keys and a rule in wellFormed; a key
    // missing from the list is read below unchecked.
    for (const char* key : keys)
        if (state.contains(key) && !wellFormed(key, state[key]))
            throw platform::RecordError(
                QStringLiteral("The build job state has a bad \"%1\" value.").arg(QString::fromUtf8(key)));
    const auto has = [&](const char* key) { return state.contains(key); };
    if (has("stage"))
        stage = state["stage"].get<std::string>();
    if (has("request"))
        request = state["request"].get<std::string>();
    if (has("businessName"))
        businessName = state["businessName"].get<std::string>();
    // The map replaces all earlier answers instead of being merged: {"answers":{}} empties the
    // list, while a state without the key leaves it alone.
    if (has("answers")) {
        answers.clear();
        for (auto& entry : textMap(state["answers"]))
            answers.push_back(std::move(entry));
    }
    if (has("features"))
        features = Features::fromJson(state["features"]);
    // Everything except a literal false switches example data on, null included.
    if (has("exampleData"))
        exampleData = state["exampleData"] != false;
    if (has("style"))
        style = optionalText(state["style"]);
    if (has("address"))
        address = renderedText(state["address"]);
    if (has("setup")) {
        setup.clear();
        for (auto& entry : textMap(state["setup"]))
            setup.push_back(std::move(entry));
    }
    if (has("choices")) {
        choices.clear();
        for (const auto& [name, value] : state["choices"].items()) {
            if (!value.is_object())
                continue;
            // Starts from the defaults, so a choice without options is kept with an empty list.
            BuildChoice choice;
            choice.multi = isTrue(at(value, "multi"));
            if (const Json& options = at(value, "options"); options.is_array())
                for (const Json& option : options)
                    choice.options.push_back(renderedText(option));
            choices.emplace_back(name, std::move(choice));
        }
    }
    if (has("questions")) {
        std::vector<std::string> asked;
        for (const Json& question : state["questions"])
            asked.push_back(renderedText(question));
        questions = std::move(asked);
    }
    // Null is a message of its own here: it removes the plan, whereas an absent key keeps it.
    if (has("plan"))
        plan =
            state["plan"].is_null() ? std::nullopt : std::optional<AppSpec>(AppSpec::fromJson(state["plan"]));
    if (has("steps")) {
        // Dereferencing the named state below relies on validStep, which has already refused
        // unknown names.
        steps.clear();
        for (const Json& step : state["steps"])
            // A copy of a step is never run where it is read.
            steps.push_back(BuildStep{step["title"].get<std::string>(),
                                      []() -> QCoro::Task<std::string> { co_return std::string(); },
                                      *buildStateNamed(step["state"].get_ref<const std::string&>()),
                                      optionalText(at(step, "note"))});
    }
    if (has("appId"))
        appId = state["appId"].is_null() ? std::nullopt
                                         : std::optional<std::int64_t>(state["appId"].get<std::int64_t>());
    if (has("busy"))
        busy = optionalText(state["busy"]);
    if (has("error"))
        error = optionalText(state["error"]);
    // The whole list is replaced. The base64 text is stored undecoded, and null notes mean that
    // nothing has been read from the picture.
    if (has("pictures")) {
        pictures.clear();
        for (const Json& picture : state["pictures"]) {
            const Json& notes = at(picture, "notes");
            pictures.push_back(BuildPicture{
                picture["b64"].get<std::string>(),
                notes.is_null() ? std::nullopt : std::optional<PictureNotes>(PictureNotes::fromJson(notes))});
        }
    }
}

Json BuildJob::toState() const {
    Json job = Json::object();
    job["stage"] = stage;
    job["request"] = request;
    job["businessName"] = businessName;
    // The pairs become an object, so if a key occurs twice the later value wins.
    Json answerMap = Json::object();
    for (const auto& [key, value] : answers)
        answerMap[key] = value;
    job["answers"] = std::move(answerMap);
    job["features"] = features.toJson();
    job["exampleData"] = exampleData;
    // No style is written as null, which apply reads back as no style, so it stays distinct from
    // an empty text.
    job["style"] = style ? Json(*style) : Json(nullptr);
    job["address"] = address;
    Json setupMap = Json::object();
    for (const auto& [key, value] : setup)
        setupMap[key] = value;
    job["setup"] = std::move(setupMap);
    // The double braces make an object with the single key "job", not an array.
    return Json{{"job", std::move(job)}};
}

} // namespace harlune
