/*
 * Runs the planning talk with the model: askQuestions offers features and questions, makePlan
 * turns the request and the answers into an AppSpec, and changePlan reworks a plan. The helpers
 * build the prompt texts and tidy the replies. A failed reply is handled in two ways: askQuestions
 * falls back on the suggestions of kind_suggestions.cpp, while makePlan and changePlan let
 * BuildError through. Both plan prompts share one format and one set of rules, and both replies
 * pass checkPlan before planSpec reads them.
 */
#include "harlune_model/apps/builder/plan_prompts.h"

#include "harlune_model/apps/builder/kind_suggestions.h"
#include "harlune_model/apps/builder_checks.h"
#include "harlune_model/apps/builder_text.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/build_error.h"

#include <QString>

#include <algorithm>

namespace harlune::AppBuilder {

namespace {

// Counts the features question, so at most five of the model's own questions are kept.
constexpr std::size_t mostQuestions = 6;
// Also counts the features question; starter questions fill the list up to this number.
constexpr std::size_t fewestQuestions = 4;
// Cuts the options of the features question, whose list joins the model's features with the
// catalogue's and can grow long.
constexpr std::size_t featureOptions = 28;
// A little above the 8 answers the prompt asks for, so a slightly longer list is kept whole.
constexpr std::size_t questionOptions = 10;

// The plan's JSON shape, shared by the first plan and by every change to it.
const std::string planFormat =
    "{\"name\":\"short app name\",\"summary\":\"one sentence\",\"tagline\":\"a short, warm slogan for the "
    "website\",\"currency\":\"the symbol prices are in, e.g. £ $ € AED\",\n"
    " \"tables\":[{\"id\":\"snake_case\",\"title\":\"Title\",\"purpose\":\"what it "
    "stores\",\"kind\":\"list\" or "
    "\"single\",\"access\":\"see\" | \"add\" | \"see+add\" | \"none\"}],\n"
    " \"pages\":[{\"id\":\"snake_case\",\"title\":\"Title\",\"purpose\":\"what customers do on this "
    "page\"}]}";

// The quoted feature names echo entries in kind_suggestions.cpp, such as "Kitchen display for
// orders", so renaming those calls for a look here. The example keeps to the rules above it, with
// 3 tables and 2 pages; an example that broke them would give the model mixed signals.
const std::string planRules =
    "Rules:\n"
    "- 3 to 10 tables: every feature the user chose gets the tables it needs (e.g. \"Kitchen display\" = "
    "orders with a status the kitchen moves along; \"Staff and user management\" = a staff table with name, "
    "role, phone, email and active; \"Table reservations\" = bookings with date, time and guests, and the "
    "tables they book). kind \"single\" = only one record (e.g. opening hours, shop details); \"list\" = "
    "many "
    "records.\n"
    "- access = what customers (website visitors and phone callers) may do: \"see\" (e.g. a menu), \"add\" "
    "(e.g. orders or bookings: they can add one but not see other people's), \"see+add\", or \"none\" "
    "(manager only).\n"
    "- The manager can always see and change every table on a separate manager page: don't add pages for the "
    "manager.\n"
    "- 2 to 6 pages for customers: a home page, and a page for each thing customers do (book, order, see the "
    "menu, contact…).\n"
    "Example for a bike repair shop:\n"
    "{\"name\":\"Spoke Repairs\",\"summary\":\"Customers see services and book a "
    "repair.\",\"tables\":[{\"id\":\"services\",\"title\":\"Services\",\"purpose\":\"repairs offered with "
    "prices\",\"kind\":\"list\",\"access\":\"see\"},{\"id\":\"bookings\",\"title\":\"Bookings\",\"purpose\":"
    "\"repair bookings from "
    "customers\",\"kind\":\"list\",\"access\":\"add\"},{\"id\":\"shop_info\",\"title\":\"Shop "
    "info\",\"purpose\":\"address and opening "
    "hours\",\"kind\":\"single\",\"access\":\"see\"}],\"pages\":[{\"id\":\"home\",\"title\":\"Home\","
    "\"purpose\":\"welcome, opening hours and services\"},{\"id\":\"book\",\"title\":\"Book a "
    "repair\",\"purpose\":\"choose services and book a time\"}]}";

QString qOf(const std::string& text) {
    return QString::fromStdString(text);
}

// The 3 to 5 questions asked for here, plus the features question added later, make 4 to 6, which
// matches fewestQuestions and mostQuestions. featuresOf, questionsOf and questionOf read the keys
// named in this text.
std::string questionsPrompt(const std::string& request, const std::vector<PictureNotes>& pictures) {
    return "The user wants this app:\n\"" + request + "\"\n" + picturesText(pictures) +
           "\nHelp them choose what it does. JSON:\n"
           "{\"features\":[\"8 to 16 features THIS business would want in its app and website, a few words "
           "each, most important first\"],\n"
           " \"questions\":[{\"q\":\"a short question\",\"options\":[\"2 to 8 short "
           "answers\"],\"multi\":true if several can be picked}]}\n"
           "Ask 3 to 5 questions whose answers change what the app does (who uses it, what customers can do "
           "online, what the manager needs, how orders or bookings work, opening times, delivery areas…). "
           "Never ask about technology, colours or hosting. Write in the language the user wrote in.";
}

// The model's features come first and the catalogue's follow, so when questionsOf cuts the list it
// drops from the catalogue's end. A reply without a "features" array gives the catalogue's
// features alone.
std::vector<std::string> featuresOf(const Json& reply, const std::string& request) {
    std::vector<std::string> features;
    if (const Json& offered = at(reply, "features"); offered.is_array())
        for (const Json& feature : offered)
            add(features, feature);
    for (const std::string& feature : kindFeatures(request))
        add(features, feature, true);
    return features;
}

// Compares the exact text, so "Who uses the app?" and "Who will use the app?" count as two
// different questions.
bool hasQuestion(const std::vector<BuildQuestion>& questions, const std::string& text) {
    return std::any_of(questions.begin(), questions.end(),
                       [&](const BuildQuestion& question) { return question.text == text; });
}

// One of the model's questions as the owner will see it, or nullopt when it is not worth asking.
std::optional<BuildQuestion> questionOf(const Json& entry, const std::vector<BuildQuestion>& asked) {
    // A model may send a question as a bare string instead of an object; wrapping it under "q"
    // lets the code below treat both forms alike. Such a question has no options and is still
    // kept.
    const Json object = entry.is_object() ? entry : Json{{"q", entry}};
    BuildQuestion question;
    question.text = clean(firstOf(object, {"q", "question"}));
    if (const Json& options = at(object, "options"); options.is_array()) {
        for (const Json& option : options) {
            // The limit is tested against the options kept so far, so empty and repeated answers
            // do not use up places.
            if (question.options.size() == questionOptions)
                break;
            std::string text = clean(option);
            if (!text.empty() &&
                std::find(question.options.begin(), question.options.end(), text) == question.options.end())
                question.options.push_back(std::move(text));
        }
    }
    // The features question is always asked first; the model's own version of it would repeat it.
    if (utf16Length(question.text) < 4 || hasQuestion(asked, question.text) ||
        qOf(question.text).contains(QStringLiteral("feature"), Qt::CaseInsensitive))
        return std::nullopt;
    // Only a value that renders as exactly "true" allows several answers; anything else means a
    // single choice.
    question.multi = renderedText(at(object, "multi")) == "true";
    return question;
}

// Builds the list in three steps: the features question, then the model's usable questions up to
// mostQuestions, then starters up to fewestQuestions. With two usable questions from the model
// there are 3, so one starter is added to make 4; with seven, the loop stops after the fifth.
std::vector<BuildQuestion> questionsOf(const Json& reply, const std::string& request) {
    const std::vector<std::string> features = featuresOf(reply, request);
    // The min keeps the end iterator inside the list when there are fewer than featureOptions
    // features.
    std::vector<BuildQuestion> questions{
        {true,
         {features.begin(), features.begin() + std::ptrdiff_t(std::min(featureOptions, features.size()))},
         "Which features do you need?"}};
    if (const Json& offered = at(reply, "questions"); offered.is_array()) {
        for (const Json& entry : offered) {
            if (questions.size() >= mostQuestions)
                break;
            // Passing the questions gathered so far lets questionOf turn down a repeat.
            if (std::optional<BuildQuestion> question = questionOf(entry, questions))
                questions.push_back(std::move(*question));
        }
    }
    for (const BuildQuestion& starter : starterQuestions()) {
        if (questions.size() >= fewestQuestions)
            break;
        // The model may have asked a starter question word for word; it is then passed over and
        // the next one is tried.
        if (!hasQuestion(questions, starter.text))
            questions.push_back(starter);
    }
    return questions;
}

// Sentences about the business name and the answers are left out when those are empty, so the
// model never sees an empty quotation. Without a website the prompt asks for an empty pages list,
// and planOptions passes the same choice to the check.
std::string planPrompt(const std::string& request, const std::string& answers, const Features& features,
                       const std::vector<PictureNotes>& pictures, const std::string& businessName) {
    std::string prompt = "The user wants this app:\n\"" + request + "\"\n";
    if (!businessName.empty())
        prompt += "The business is called \"" + businessName + "\": use that as the app name.\n";
    if (!answers.empty())
        prompt += "\nTheir answers:\n" + answers + "\n";
    prompt += picturesText(pictures) + "\n";
    if (!features.website)
        prompt += "They don't want a website: make no pages (\"pages\":[]).\n";
    return prompt + "Make a small plan. JSON:\n" + planFormat + "\n" + planRules;
}

// The plan goes out as planOutline, without site settings, fields or blocks, so the reply cannot
// be expected to hand them back; changePlan keeps the site settings itself.
std::string changePrompt(const AppSpec& plan, const std::string& change) {
    return "This is the current plan of an app:\n" + platform::dumpJson(planOutline(plan)) +
           "\n\nThe user wants this change: \"" + change +
           "\"\nReturn the whole changed plan in the same JSON "
           "format:\n" +
           planFormat + "\n" + planRules;
}

// Site settings are a list of pairs, not a map. Overwriting the entry in place keeps the order and
// avoids a second entry with the same key.
void setSiteValue(SiteSettings& site, const std::string& key, const std::string& value) {
    for (auto& [name, stored] : site) {
        if (name == key) {
            stored = value;
            return;
        }
    }
    site.emplace_back(key, value);
}

// The check owns its copy of words, since it is called after this function has returned.
AskForJsonOptions planOptions(bool websiteWanted, std::string words) {
    AskForJsonOptions options;
    options.check = [websiteWanted, words = std::move(words)](const Json& reply) {
        return checkPlan(reply, websiteWanted, words);
    };
    return options;
}

} // namespace

QCoro::Task<std::vector<BuildQuestion>> askQuestions(AskFunction ask, std::string request,
                                                     std::vector<PictureNotes> pictures) {
    AskForJsonOptions options;
    options.check = questionsCheck;
    options.tries = 2;
    // Stays an empty object if the request fails, because the assignment below happens only on
    // success. questionsOf then returns the features question and three starters.
    Json reply = Json::object();
    try {
        const QString prompt = qOf(questionsPrompt(request, pictures));
        // Other exceptions than BuildError are not caught here and reach the caller.
        reply = co_await askForJson(std::move(ask), prompt, std::move(options));
    } catch (const BuildError&) {
        // Without the model's answer the owner still gets the catalogue's features and the starter questions.
    }
    co_return questionsOf(reply, request);
}

QCoro::Task<AppSpec> makePlan(AskFunction ask, std::string request,
                              std::vector<std::pair<std::string, std::string>> answers, Features features,
                              std::vector<PictureNotes> pictures, std::string businessName,
                              std::string style) {
    const std::string answered = answeredText(answers);
    // The answers are searched along with the request, so a place named only in an answer can
    // still settle the currency.
    const std::string words = request + "\n" + answered;
    const QString prompt = qOf(planPrompt(request, answered, features, pictures, businessName));
    AskForJsonOptions options = planOptions(features.website, words);
    const Json reply = co_await askForJson(std::move(ask), prompt, std::move(options));
    AppSpec spec = planSpec(reply, features, pictures, style);
    if (std::optional<std::string> currency = guessCurrency(renderedText(at(reply, "currency")), words)) {
        const std::string* current = spec.siteValue("currency");
        // A currency that planSpec has already set wins; a missing or an empty one is filled in.
        // The pointer must not be used after setSiteValue, which may grow the list it points into.
        if (!current || current->empty())
            setSiteValue(spec.site, "currency", *currency);
    }
    // Set last, so the given name replaces whatever name the model chose despite the prompt.
    if (!businessName.empty())
        spec.name = businessName;
    co_return spec;
}

// Returns a new spec and leaves the given plan as it was; a BuildError from the model therefore
// costs the caller nothing.
QCoro::Task<AppSpec> changePlan(AskFunction ask, AppSpec plan, std::string change) {
    const QString prompt = qOf(changePrompt(plan, change));
    AskForJsonOptions options = planOptions(plan.features.website, change);
    const Json reply = co_await askForJson(std::move(ask), prompt, std::move(options));
    // The reply is read with the present features and style, and with no pictures, as none are
    // passed to a change.
    const AppSpec changed = planSpec(reply, plan.features, {}, plan.style());
    // Only the parts of the plan change: the site settings the owner has (bar a new slogan), the colour
    // and the chosen features stay.
    AppSpec result = plan;
    result.name = changed.name;
    result.summary = changed.summary;
    // Tables and pages are replaced as a whole, not merged by id, so what the old ones held beyond
    // the outline is not carried over.
    result.tables = changed.tables;
    result.pages = changed.pages;
    // A reply that yields no tagline leaves the old one in place. Other settings in the reply,
    // such as the currency, are not copied.
    if (const std::string* tagline = changed.siteValue("tagline"))
        setSiteValue(result.site, "tagline", *tagline);
    co_return result;
}

} // namespace harlune::AppBuilder
