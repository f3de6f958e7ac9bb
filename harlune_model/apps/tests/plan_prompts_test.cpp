/*
 * Runs the builder's question and plan prompts against a scripted model. A test queues replies in
 * a ScriptedModel, passes its ask() to AppBuilder, runs the returned task to its end with runTask,
 * then checks both the parsed result and the requests the model recorded. Replies are used up in
 * order, so a reply's place in the queue is the number of the try, and a refused reply shows up as
 * a further request. Long prompts are compared with fixture files and complaints with literal
 * text, so new wording in the builder must be followed here or in the fixtures.
 */
#include "harlune_model/apps/builder/plan_prompts.h"

#include "harlune_model/apps/builder/kind_suggestions.h"
#include "harlune_model/apps/tests/prompt_testing.h"
#include "harlune_model/llm/build_error.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace harlune;
using namespace harlune::testing;
using platform::testing::runTask;

namespace {

// Every request asked for JSON of the default model, with no pictures attached.
void expectPlainJsonRequests(const ScriptedModel& model) {
    // An empty list of requests would pass this loop unchecked, so callers assert the number of
    // requests first.
    for (const ScriptedModel::Request& request : model.requests) {
        EXPECT_TRUE(request.json);
        EXPECT_EQ(request.model, std::nullopt);
        for (const ChatMessage& message : request.messages)
            EXPECT_TRUE(message.images().isEmpty());
    }
}

// The "questions" fixture is compared with a prompt made from these notes, so a change here that
// reaches the prompt needs the same change in the fixture.
PictureNotes menuPicture() {
    PictureNotes notes;
    notes.kind = "menu";
    notes.style = "warm";
    notes.accent = "#AA3300";
    notes.dark = true;
    notes.content = "Soup £4";
    return notes;
}

// Drops the options and the multi flag, so that tables of cases can compare just which questions
// come out and in what order.
std::vector<std::string> textsOf(const std::vector<BuildQuestion>& questions) {
    std::vector<std::string> texts;
    for (const BuildQuestion& question : questions)
        texts.push_back(question.text);
    return texts;
}

// Has both a table and a page, and is queued behind the replies a test expects to be used. If the
// builder asked once too often it would receive this usable plan, and the expected refusal or
// request count would no longer match.
const char* const aPlan = R"({"name":"Pizza Place","summary":"Hot food.","tagline":"Hot and fast",
    "tables":[{"id":"orders","title":"Orders","purpose":"orders to collect","kind":"list","access":"add"}],
    "pages":[{"id":"home","title":"Home","purpose":"welcome"}]})";

// The colour, currency and address differ from those in the model's reply in the change test, so a
// kept setting can be told from one taken over from the model.
AppSpec oldPlan() {
    return AppSpec::fromJson(Json::parse(R"({
        "name": "Spoke", "summary": "Bikes fixed fast.", "theme": "#AA0000",
        "site": {"style": "editorial", "currency": "£", "tagline": "Ride on", "address": "1 Mill Road"},
        "features": {"website": true, "duz": false},
        "tables": [
            {"id": "services", "title": "Services", "purpose": "repairs offered", "kind": "list", "access": "see",
             "fields": [{"id": "name", "type": "text"}]},
            {"id": "shop_info", "title": "Shop info", "purpose": "address", "kind": "single", "access": "none"}
        ],
        "pages": [{"id": "home", "title": "Home", "purpose": "welcome", "blocks": [{"type": "hero"}]}]})"));
}

} // namespace

// The description holds an accent and double quotes, so the fixture also pins how these are
// written into the prompt. Two empty lists are an acceptable answer: the model is not asked again.
TEST(AskQuestions, SendsTheQuestionsPromptOnce) {
    ScriptedModel model;
    model.replies = {R"({"features":[],"questions":[]})"};
    runTask(AppBuilder::askQuestions(model.ask(), "Café \"Luna\" in Leeds", {menuPicture()}));
    // ASSERT rather than EXPECT, because requests[0] is read next and must exist.
    ASSERT_EQ(model.requests.size(), 1);
    const QList<std::pair<QString, QString>> expected{{"system", builderSystemMessage()},
                                                      {"user", promptFixture("questions")}};
    EXPECT_EQ(conversation(model.requests[0]), expected);
    expectPlainJsonRequests(model);
}

// Traces one untidy reply. Among the features, "x" is dropped, blanks are trimmed and collapsed,
// "online BOOKING" repeats an earlier entry in another case, and the number 42 becomes text. Among
// the questions, the one about features and "Why" are dropped, a bare string works like an object,
// "question" works like "q", and the second question about tables loses to the first, which has no
// options. The three left and the features question make four, so no starter is added.
TEST(AskQuestions, FeaturesThenTheModelsQuestionsThenStarters) {
    ScriptedModel model;
    model.replies = {R"({
        "features": ["Online booking", "  Bookings  ", "Customer   reviews", "x", "online BOOKING", 42,
                     "online menu with PHOTOS and prices"],
        "questions": [
            {"q": "Which Features matter most?", "options": ["All"]},
            {"q": "Why", "options": ["a"]},
            "How many tables do you have?",
            {"question": "Do you deliver?", "options": ["Yes", "No", "Yes", "", "  ", {"a": 1}], "multi": "true"},
            {"q": "How many tables do you have?", "options": ["10"]},
            {"q": "Who cooks?", "multi": true}
        ]})"};
    const std::vector<BuildQuestion> questions =
        runTask(AppBuilder::askQuestions(model.ask(), "A restaurant", {}));

    // Model features are never dropped for their ideas. A catalogue feature is dropped when it is listed
    // already in any case, or when a listed one covers its ideas (reviews), where booking does not count:
    // "Table reservations" still follows "Online booking" and "Bookings".
    std::vector<std::string> features{"Online booking", "Bookings", "Customer reviews", "42",
                                      "online menu with PHOTOS and prices"};
    // The tail is built from the catalogue itself, so the list need not be copied here. The two
    // covered features are matched by their exact wording, so rewording them in the catalogue
    // breaks this test.
    for (const std::string& feature : kindFeatures("A restaurant"))
        if (feature != "Online menu with photos and prices" && feature != "Reviews and testimonials")
            features.push_back(feature);
    // Index 5 is the first place after the model's five features. This checks that the catalogue
    // still supplies the example that the comment above relies on.
    EXPECT_EQ(features[5], "Table reservations");
    ASSERT_EQ(questions.size(), 4u);
    // The values stand in the order multi, options, text.
    EXPECT_EQ(questions[0], (BuildQuestion{true, features, "Which features do you need?"}));
    EXPECT_EQ(questions[1], (BuildQuestion{false, {}, "How many tables do you have?"}));
    // The second "Yes" and the blank options are gone, the object option is kept as its JSON text,
    // and the string "true" counts as a set multi flag.
    EXPECT_EQ(questions[2], (BuildQuestion{true, {"Yes", "No", R"({"a":1})"}, "Do you deliver?"}));
    EXPECT_EQ(questions[3], (BuildQuestion{true, {}, "Who cooks?"}));
}

// The features question counts towards both limits. Six questions from the model leave room for
// five, and one question from the model needs two starters to reach four.
TEST(AskQuestions, AtMostSixQuestionsAndTenOptionsAndStartersFillUpToFour) {
    struct Case {
        const char* name;
        const char* reply;
        std::vector<std::string> texts;
    };
    // None of these replies has a "features" list, and still one request is enough. Even "nothing
    // usable" is accepted: its entries are dropped one by one, and the starters take their place
    // without a complaint.
    const Case cases[] = {
        {"many questions",
         R"({"questions":["Question one?","Question two?","Question three?","Question four?","Question five?",
                          "Question six?"]})",
         {"Which features do you need?", "Question one?", "Question two?", "Question three?",
          "Question four?", "Question five?"}},
        {"one question",
         R"({"questions":["Question one?"]})",
         {"Which features do you need?", "Question one?", "Who will use the app?",
          "What should customers be able to do online?"}},
        // A starter the model already asked is not asked twice.
        {"a starter asked already",
         R"({"questions":[{"q":"Who will use the app?","options":["Me"]}]})",
         {"Which features do you need?", "Who will use the app?",
          "What should customers be able to do online?", "How big is your team?"}},
        {"nothing usable",
         R"({"questions":[{"q":"Op?"},null,{"q":"Any feature we forgot?"}]})",
         {"Which features do you need?", "Who will use the app?",
          "What should customers be able to do online?", "How big is your team?"}},
    };
    for (const Case& c : cases) {
        ScriptedModel model;
        model.replies = {c.reply};
        const std::vector<BuildQuestion> questions = runTask(AppBuilder::askQuestions(model.ask(), "", {}));
        // Streaming the name tells which case failed, since all cases share this line.
        EXPECT_EQ(textsOf(questions), c.texts) << c.name;
        EXPECT_EQ(model.requests.size(), 1) << c.name;
    }

    ScriptedModel model;
    Json options = Json::array();
    // Fourteen options against a limit of ten: "Option 0" to "Option 9" stay, and the last four
    // are cut.
    for (int i = 0; i < 14; ++i)
        options.push_back("Option " + std::to_string(i));
    model.replies = {QString::fromStdString(
        Json{{"questions", Json::array({Json{{"q", "Pick some"}, {"options", options}}})}}.dump())};
    // Many kinds of business: more features than the question offers.
    const std::vector<BuildQuestion> questions =
        runTask(AppBuilder::askQuestions(model.ask(), "restaurant hotel gym shop", {}));
    ASSERT_GE(questions.size(), 2u);
    const std::vector<std::string> catalogue = kindFeatures("restaurant hotel gym shop");
    // Must be more than 28, or the next check would pass without anything having been cut.
    ASSERT_GT(catalogue.size(), 28u);
    // The model gave no features, so the question starts with the catalogue in its own order. This
    // holds only while none of the first 28 is dropped as covered by an earlier one.
    EXPECT_EQ(questions[0].options, std::vector<std::string>(catalogue.begin(), catalogue.begin() + 28));
    ASSERT_EQ(questions[1].options.size(), 10u);
    EXPECT_EQ(questions[1].options.back(), "Option 9");
    // A question without "multi" lets the user pick one option.
    EXPECT_FALSE(questions[1].multi);
}

// This prompt gives up after two tries, where the plan prompts take three, and it falls back
// instead of refusing. The first reply fails for want of "questions", the second is prose, and the
// plan queued third stays unused. "Online shop" came in a refused reply, so the expected features
// are made from the catalogue alone.
TEST(AskQuestions, ANoUseModelLeavesTheCatalogueAndThreeStarters) {
    ScriptedModel model;
    model.replies = {R"({"features":["Online shop"]})", "Sure! Here are some questions.", aPlan};
    const std::vector<BuildQuestion> questions =
        runTask(AppBuilder::askQuestions(model.ask(), "A hair salon", {}));
    ASSERT_EQ(model.requests.size(), 2);
    // A second try repeats the whole conversation and adds the refused reply and the complaint.
    // The long prompt is taken from the first request here because the fixture test already checks
    // its wording.
    const QList<std::pair<QString, QString>> expected{
        {"system", builderSystemMessage()},
        {"user", model.requests[0].messages[1].content()},
        {"assistant", R"({"features":["Online shop"]})"},
        {"user",
         R"(Give "features" (a list of strings) and "questions" (a list of objects with "q", "options" and )"
         R"("multi").)" +
             answerAgain()},
    };
    EXPECT_EQ(conversation(model.requests[1]), expected);
    // Catalogue features drop out when an earlier one covers their ideas: the rota covers staff, the client
    // records cover customers.
    std::vector<std::string> features = kindFeatures("A hair salon");
    // std::erase removes nothing when no entry matches, so a reworded catalogue entry shows up as
    // a failed comparison below.
    std::erase(features, "Staff and user management (roles)");
    std::erase(features, "Customer list (CRM)");
    std::vector<BuildQuestion> wanted{{true, features, "Which features do you need?"}};
    // Both calls must give iterators into the same list, so starterQuestions() has to return a
    // reference to a lasting object, and that list needs at least three entries.
    wanted.insert(wanted.end(), starterQuestions().begin(), starterQuestions().begin() + 3);
    EXPECT_EQ(questions, wanted);
}

// A bad reply ends in the fallback, but an exception thrown while asking reaches the caller.
// Otherwise an unreachable model would look like one that had nothing to suggest.
TEST(AskQuestions, AFailureOfTheModelItselfEndsTheQuestions) {
    ScriptedModel model;
    model.answerFor = [](const ScriptedModel::Request&) -> QString {
        throw std::runtime_error("model is down");
    };
    EXPECT_THROW(runTask(AppBuilder::askQuestions(model.ask(), "A cafe", {})), std::runtime_error);
}

TEST(AskQuestions, BadRepliesNeverBreakTheQuestions) {
    const QString tenMegabytes(10 * 1024 * 1024, QLatin1Char('x'));
    // The brackets are balanced, so depth is the one thing unusual here; a parser that recursed
    // without a limit could run out of stack on it.
    const QString deep = QStringLiteral("{\"features\":") + QString(100000, QLatin1Char('[')) +
                         QString(100000, QLatin1Char(']')) + QStringLiteral("}");
    // The whole list expected when none of the model's questions can be used.
    const std::vector<std::string> starters{"Which features do you need?", "Who will use the app?",
                                            "What should customers be able to do online?",
                                            "How big is your team?"};
    struct Case {
        const char* name;
        QString reply;
        std::string firstFeature; // what heads the features question (a lone half of a pair reads as "?")
        std::vector<std::string> texts;
    };
    // A code fence and trailing commas are tolerated, so "Pet profiles" is used. The ten megabytes
    // shrink to 80 characters. In "wrong types" the object of features is ignored, true and the
    // list under "q" become questions by their JSON text, and null, 7 and [] are dropped; that
    // leaves room for one starter.
    const Case cases[] = {
        {"prose", "I would ask about opening times.", "Online appointments", starters},
        {"fenced",
         "```json\n{\"features\":[\"Pet profiles\"],\"questions\":[\"Which pets?\",],}\n```",
         "Pet profiles",
         {"Which features do you need?", "Which pets?", "Who will use the app?",
          "What should customers be able to do online?"}},
        {"ten megabytes", "{\"features\":[\"" + tenMegabytes + "\"],\"questions\":[]}", std::string(80, 'x'),
         starters},
        {"nested deep", deep, "Online appointments", starters},
        {"wrong types",
         R"({"features":{"a":"b"},"questions":[null,true,7,[],{"q":["Dogs or cats?"],"options":"all","multi":1}]})",
         "Online appointments",
         {"Which features do you need?", "true", R"(["Dogs or cats?"])", "Who will use the app?"}},
        {"lone surrogate",
         QStringLiteral("{\"features\":[\"Pet ") + QChar(0xD800) + QStringLiteral("spa\"],\"questions\":[]}"),
         "Pet ?spa", starters},
    };
    for (const Case& c : cases) {
        ScriptedModel model;
        // Queued twice because the questions prompt may ask a second time; cases accepted at once
        // leave the second copy unused.
        model.replies = {c.reply, c.reply};
        const std::vector<BuildQuestion> questions =
            runTask(AppBuilder::askQuestions(model.ask(), "A dog groomer and vet", {}));
        EXPECT_EQ(textsOf(questions), c.texts) << c.name;
        // Guards the read of options[0], which must not happen on an empty list.
        ASSERT_FALSE(questions[0].options.empty()) << c.name;
        EXPECT_EQ(questions[0].options[0], c.firstFeature) << c.name;
        EXPECT_LE(model.requests.size(), 2) << c.name;
    }
}

// The first reply has a table that can only be seen, while the owner says that people order by
// phone, so it is refused. It also lacks pages, but with the website off nobody complains about
// that.
TEST(MakePlan, SendsEveryPartOfTheRequest) {
    ScriptedModel model;
    model.replies = {
        R"({"name":"Pizza Place","tables":[{"id":"menu","title":"Menu","kind":"list","access":"see"}]})",
        R"({"name":"Pizza Place","summary":"Hot food.","tagline":"Hot and fast","currency":"gbp",
            "tables":[{"id":"orders","title":"Orders","purpose":"orders","kind":"list","access":"add"}],
            "pages":[{"id":"home","title":"Home","purpose":"welcome"}]})"};
    // The logo is the only source of "#123456", which the plan must end up with as its theme.
    PictureNotes logo;
    logo.kind = "logo";
    logo.accent = "#123456";
    // The quotes and the backslash in the request, and the blank answer about parking, are there
    // for the fixture, which pins how the prompt treats them.
    const AppSpec plan = runTask(AppBuilder::makePlan(
        model.ask(), "Pizza takeaway, \"fast\" \\o/",
        {{"How do people order?", "By phone"}, {"Parking?", "  "}, {"Open when?", "5pm to 11pm"}},
        Features{false, true}, {logo}, "Luna's", "classic"));

    ASSERT_EQ(model.requests.size(), 2);
    EXPECT_EQ(conversation(model.requests[0]),
              (QList<std::pair<QString, QString>>{{"system", builderSystemMessage()},
                                                  {"user", promptFixture("plan_full")}}));
    // The owner's answers count for the check: they order, so the plan needs a table that takes orders.
    EXPECT_EQ(model.requests[1].lastUserText(),
              R"(Customers order: add a list table with "access":"add" that saves each one (for example )"
              R"("orders" or "bookings").)" +
                  answerAgain());
    expectPlainJsonRequests(model);

    // The name given by the owner wins over the model's "Pizza Place".
    EXPECT_EQ(plan.name, "Luna's");
    EXPECT_EQ(plan.summary, "Hot food.");
    // The accepted reply does list a home page; it is dropped because the website is off.
    EXPECT_TRUE(plan.pages.empty());
    ASSERT_EQ(plan.tables.size(), 1u);
    EXPECT_EQ(plan.tables[0].id, "orders");
    EXPECT_EQ(plan.features, (Features{false, true}));
    EXPECT_EQ(plan.theme, "#123456");
    // The style comes from the caller, the tagline and currency from the model, with "gbp" turned
    // into capitals.
    EXPECT_EQ(plan.site,
              (SiteSettings{{"style", "classic"}, {"tagline", "Hot and fast"}, {"currency", "GBP"}}));
}

// The model's currency is used when it can be read, as "$" is. "pounds" and 7 cannot, so Dublin in
// the request decides on the euro; with neither clue the plan gets no currency at all.
TEST(MakePlan, WithoutANameTheModelNamesTheAppAndTheWordsGiveTheCurrency) {
    struct Case {
        const char* request;
        const char* currency;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Dog grooming in Dublin", R"("pounds")", "€"},
        {"Dog grooming in Dublin", R"("$")", "$"},
        {"Dog grooming in Dublin", "7", "€"},
        {"Dog grooming", "null", std::nullopt},
    };
    for (const Case& c : cases) {
        ScriptedModel model;
        // The currency goes in as raw JSON, which is why the strings in the table bring their own
        // quotes while 7 and null do not.
        model.replies = {QStringLiteral(R"({"name":"Waggy","currency":%1,"tables":[{"id":"dogs"}],)"
                                        R"("pages":[{"id":"home"}]})")
                             .arg(QString::fromUtf8(c.currency))};
        const AppSpec plan =
            runTask(AppBuilder::makePlan(model.ask(), c.request, {}, Features{}, {}, "", "modern"));
        EXPECT_EQ(plan.name, "Waggy") << c.request;
        const std::string* currency = plan.siteValue("currency");
        // siteValue() gives a null pointer for a missing setting, so it is turned into an optional
        // before it is compared.
        EXPECT_EQ(currency ? std::optional<std::string>(*currency) : std::nullopt, c.expected) << c.currency;
        EXPECT_EQ(plan.style(), "modern");
        // The first prompt is sent before any reply is read, so checking it for one of the Dublin
        // cases is enough.
        if (std::string(c.request) == "Dog grooming in Dublin" && std::string(c.currency) == "7") {
            EXPECT_EQ(model.requests[0].messages[1].content(), promptFixture("plan_bare"));
        }
    }
}

TEST(MakePlan, BadRepliesEndInTheLastComplaint) {
    const QString tenMegabytes(10 * 1024 * 1024, QLatin1Char('x'));
    const QString deep = QStringLiteral("{\"tables\":") + QString(100000, QLatin1Char('[')) +
                         QString(100000, QLatin1Char(']')) + QStringLiteral("}");
    const QString tablesWanted = R"(Add a "tables" list with at least one table.)";
    const QString pagesWanted = R"(Add a "pages" list with at least one page.)";
    struct Case {
        const char* name;
        QString reply;
        QString complaint;
    };
    // Tables are checked before pages: "wrong types" has neither as a list and hears about tables.
    // Pages are counted before their contents matter, so eight bare numbers are already too many.
    const Case cases[] = {
        {"prose", "A booking app with a calendar.", "That was not valid JSON."},
        {"fenced with a trailing comma", "```json\n{\"tables\":[],}\n```", tablesWanted},
        {"ten megabytes", "{\"tables\":\"" + tenMegabytes + "\"}", tablesWanted},
        {"nested deep", deep, "That was not valid JSON."},
        {"wrong types", R"({"name":5,"summary":[],"tables":{"id":"menu"},"pages":"home","currency":{}})",
         tablesWanted},
        {"tables but no pages", R"({"tables":[{"id":"menu"}],"pages":{}})", pagesWanted},
        {"eight pages", R"({"tables":[{"id":"menu"}],"pages":[1,2,3,4,5,6,7,8]})",
         "Use at most 7 pages: put small things (questions and answers, reviews, tips) on other pages as "
         "sections."},
        {"lone surrogate",
         QStringLiteral("{\"name\":\"") + QChar(0xDC00) + QStringLiteral("\",\"tables\":[]}"), tablesWanted},
    };
    for (const Case& c : cases) {
        ScriptedModel model;
        // Three tries are allowed. A fourth would get the good plan, and buildRefusal would then
        // return "(no error)".
        model.replies = {c.reply, c.reply, c.reply, aPlan};
        EXPECT_EQ(buildRefusal(AppBuilder::makePlan(model.ask(), "A menu", {}, Features{}, {}, "", "modern")),
                  c.complaint)
            << c.name;
        // The third request holds the system message, the prompt, and two pairs of refused reply
        // and complaint, so the second refused reply is message 4.
        ASSERT_EQ(model.requests.size(), 3) << c.name;
        // Each failed reply goes back to the model, cut to its first 3000 characters.
        const ChatMessage& echoed = model.requests[2].messages[4];
        EXPECT_EQ(echoed.role(), "assistant") << c.name;
        // left() returns the whole text when it is shorter, so one check covers both the short
        // replies and the one of ten megabytes.
        EXPECT_EQ(echoed.content(), c.reply.left(3000)) << c.name;
    }
}

TEST(ChangePlan, SendsTheOutlineAndKeepsTheOldSiteColourAndFeatures) {
    ScriptedModel model;
    // The request speaks of booking, but the first reply offers just a table to look at, so the
    // builder asks for one that customers can add to.
    model.replies = {
        R"({"name":"Spoke","tables":[{"id":"services","title":"Services","kind":"list","access":"see"}],
            "pages":[{"id":"home"}]})",
        R"({"name":"Spoke Fixes","summary":"Quick fixes booked online.","tagline":"Back on the road",
            "currency":"$","theme":"#00FF00","site":{"address":"elsewhere"},
            "tables":[{"id":"services","title":"Services","kind":"list","access":"see"},
                      {"id":"bookings","title":"Bookings","purpose":"quick fixes","kind":"list","access":"add"}],
            "pages":[{"id":"home","title":"Home"},{"id":"book","title":"Book a quick fix"}]})"};
    const AppSpec before = oldPlan();
    const AppSpec plan =
        runTask(AppBuilder::changePlan(model.ask(), before, "Let customers book a \"quick fix\""));

    ASSERT_EQ(model.requests.size(), 2);
    EXPECT_EQ(conversation(model.requests[0]),
              (QList<std::pair<QString, QString>>{{"system", builderSystemMessage()},
                                                  {"user", promptFixture("change")}}));
    EXPECT_EQ(model.requests[1].lastUserText(),
              R"(Customers book: add a list table with "access":"add" that saves each one (for example )"
              R"("orders" or "bookings").)" +
                  answerAgain());
    expectPlainJsonRequests(model);

    EXPECT_EQ(plan.name, "Spoke Fixes");
    EXPECT_EQ(plan.summary, "Quick fixes booked online.");
    ASSERT_EQ(plan.tables.size(), 2u);
    EXPECT_EQ(plan.tables[1].id, "bookings");
    EXPECT_TRUE(plan.tables[1].access.add);
    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(plan.pages[1].id, "book");
    // The model answered "#00FF00", "$" and another address; none of these may replace what the
    // old plan had.
    EXPECT_EQ(plan.theme, "#AA0000");
    EXPECT_EQ(plan.features, before.features);
    // The old settings in their places; only the slogan is new.
    EXPECT_EQ(plan.site, (SiteSettings{{"style", "editorial"},
                                       {"tagline", "Back on the road"},
                                       {"address", "1 Mill Road"},
                                       {"currency", "£"}}));
}

// The reply's page is dropped because the old plan has no website. A missing tagline keeps the old
// one, but a missing summary becomes empty instead of keeping the old text.
TEST(ChangePlan, NoNewTaglineKeepsTheOldOneAndNoWebsiteKeepsNoPages) {
    ScriptedModel model;
    model.replies = {R"({"name":"Spoke","tables":[{"id":"services"}],"pages":[{"id":"home"}]})"};
    AppSpec before = oldPlan();
    before.features.website = false;
    before.pages.clear();
    const AppSpec plan = runTask(AppBuilder::changePlan(model.ask(), before, "Rename nothing"));
    EXPECT_TRUE(plan.pages.empty());
    EXPECT_EQ(plan.site, before.site);
    EXPECT_EQ(plan.summary, "");
    EXPECT_EQ(model.requests.size(), 1);
}

TEST(ChangePlan, ThreeFailedTriesEndInTheLastComplaint) {
    ScriptedModel model;
    // Three different faults in turn: not JSON, no table, no page. The refusal carries the last
    // one, and the good plan behind them must stay unused.
    model.replies = {"no", R"({"tables":[]})", R"({"tables":[{"id":"a"}]})", aPlan};
    EXPECT_EQ(buildRefusal(AppBuilder::changePlan(model.ask(), oldPlan(), "More pages")),
              R"(Add a "pages" list with at least one page.)");
    EXPECT_EQ(model.requests.size(), 3);
}

TEST(AskQuestions, TextsAreCutAtEightyCodeUnits) {
    const std::string a79(79, 'a');
    ScriptedModel model;
    // With 79 letters in front, the 80th unit decides. " and more" leaves its blank, "b" just fits
    // before the tab, and the emoji, four bytes in UTF-8 but two units in a QString, would end at
    // 81 and is dropped.
    model.replies = {QString::fromStdString(
        Json{{"features", {a79 + " and more"}},
             {"questions", {Json{{"q", a79 + "\xF0\x9F\x98\x80?"}, {"options", {a79 + "b\tcd"}}}}}}
            .dump())};
    const std::vector<BuildQuestion> questions = runTask(AppBuilder::askQuestions(model.ask(), "", {}));
    ASSERT_EQ(questions.size(), 4u);
    // A blank at the cut stays; a character of two code units that would cross it is left out whole.
    EXPECT_EQ(questions[0].options[0], a79 + " ");
    EXPECT_EQ(questions[1].text, a79);
    EXPECT_EQ(questions[1].options, std::vector<std::string>{a79 + "b"});
}
