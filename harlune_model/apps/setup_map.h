#pragma once

#include "harlune_model/apps/templates/app_template.h"
#include "platform/json/json.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the business setup steps make of a template's questions: which step asks each one, how the summary
// names and says it, and the setup map the app is created from. Texts are UTF-8; lengths count UTF-16 code
// units, as the rest of the system does.
namespace harlune {

// Feature ids in offer order with whether each is on.
using OfferedFeatures = std::vector<std::pair<std::string, bool>>;
// Question text -> the owner's answer as typed.
using QuestionAnswers = std::map<std::string, std::string, std::less<>>;

// The site fields of delivery and collection.
const std::vector<std::string>& deliveryKeys();
bool isDeliveryKey(std::string_view field);

// Whether `on` offers the feature at all.
bool offers(const OfferedFeatures& on, std::string_view id);
// "delivery" or "collection" is offered.
bool hasDeliveryChoice(const OfferedFeatures& on);

// For a "count" question, the first "value" question of the same table; nullptr otherwise.
const SetupQuestion* valueQuestionFor(const std::vector<SetupQuestion>& questions,
                                      const SetupQuestion& question);
// A "value" question that some count question takes as its values.
bool belongsToCount(const std::vector<SetupQuestion>& questions, const SetupQuestion& question);
// A delivery or collection question whose feature is switched off (a feature not offered is not off).
bool isHidden(const OfferedFeatures& on, const SetupQuestion& question);
// The questions of the work step, in template order: all but yes/no ones, and without the delivery ones
// when those are asked under their features.
std::vector<const SetupQuestion*> workQuestions(const std::vector<SetupQuestion>& questions,
                                                const OfferedFeatures& on);
// The "site" questions of delivery and collection, in template order.
std::vector<const SetupQuestion*> deliveryQuestions(const std::vector<SetupQuestion>& questions);

// "How many tables do you have?" -> "Tables"; otherwise without brackets and "?", cut to 27 and "…" when
// longer than 28.
std::string shortQuestionLabel(std::string_view question);
// The field's words: "delivery_fee" -> "delivery fee".
std::string fieldWords(const SetupQuestion& question);
// The answer as the summary says it: lines joined by ", ", and a count's per-item values in brackets.
std::string said(const std::vector<SetupQuestion>& questions, const SetupQuestion& question,
                 const QuestionAnswers& answers);
// "collection=1,delivery=0,...": every offered feature in offer order.
std::string featuresText(const OfferedFeatures& on);

// Everything the setup map is made of.
struct SetupInput {
    std::vector<SetupQuestion> questions = {};
    QuestionAnswers answers = {};
    // Question texts put off for later, in the order they were put off.
    std::vector<std::string> later = {};
    // Network id -> the text of its field, in the networks' order.
    std::vector<std::pair<std::string, std::string>> social = {};
    OfferedFeatures on = {};
    std::string radius = {};
};

// Question text -> answer ("" when put off, hidden or blank), then "__later__", the "__social__<network>"
// entries, "__features__" and "__delivery_radius_km__", each only when it has something to say.
Json setupMap(const SetupInput& input);

} // namespace harlune
