/*
 * Runs MenuReader against a ScriptedModel that plays the language model, from menu text or page
 * photos to a list of dishes. A test sets canned replies, or an answer and a delay per request,
 * hands model.ask() to the reader, waits for the task and then checks both the result and the
 * recorded requests. Long text is cut into parts that are asked about side by side, and their
 * answers are joined and merged. Photos take two steps: one request copies the pages as text, then
 * that text is read for dishes.
 */
#include "harlune_model/apps/menu/menu_reading.h"

#include "harlune_model/apps/tests/prompt_testing.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace harlune;
using namespace harlune::testing;
using namespace std::chrono_literals;
using platform::testing::runTask;

namespace menu_reading_test {

// Comparing the whole list as one string catches a wrong order, a changed value and an extra key
// alike; a field that a dish lacks is left out of its JSON.
std::string dumped(const std::vector<MenuDish>& dishes) {
    Json list = Json::array();
    for (const MenuDish& dish : dishes)
        list.push_back(dish.toJson());
    return list.dump();
}

// The unreadable photo's sentence of a reading, or "(read)".
QString unreadable(QCoro::Task<std::vector<MenuDish>> task) {
    // Only MenuUnreadable becomes text. Any other exception escapes and fails the test, so a model
    // error can't pass for a bad photo.
    try {
        runTask(std::move(task));
    } catch (const MenuUnreadable& error) {
        return error.message();
    }
    return QStringLiteral("(read)");
}

const char* const kMargherita = "## Pizzas\nMargherita | tomato, mozzarella | 8.50 | V";

// Three parts of a menu text, told apart by their headings.
std::string threeParts() {
    // Each section is about 1,510 characters, so two together exceed the 2,000 or so that a part
    // holds. A much shorter filler would let sections share a part, and partOf could no longer
    // tell them apart.
    const std::string filler(1500, 'z');
    return "## Pizzas\n" + filler + "\n\n## Drinks\n" + filler + "\n\n## Sides\n" + filler;
}

// Message 1 is the first user message, after the system message. It stays in place when a part is
// tried again, so each try gives the same letter.
char partOf(const ScriptedModel::Request& request) {
    const QString text = request.messages.at(1).content();
    return text.contains(QStringLiteral("## Pizzas"))   ? 'P'
           : text.contains(QStringLiteral("## Drinks")) ? 'D'
                                                        : 'S';
}

} // namespace menu_reading_test

using namespace menu_reading_test;

TEST(MenuReadText, OnePartPromptModelAndDishes) {
    ScriptedModel model;
    // The reply says PIZZAS, but the dish comes back under Pizzas, as the menu text spells it. The
    // text "8.50" becomes the number 8.5 and the mark V becomes vegetarian.
    model.replies = {QString::fromUtf8(R"({"categories":[{"name":"PIZZAS","dishes":[{"name":"Margherita",
        "description":"tomato, mozzarella","prices":[{"label":"","price":"8.50"}],"marks":["V"]}]}]})")};
    const std::vector<MenuDish> dishes = runTask(MenuReader::readText(model.ask(), kMargherita, "local-7b"));
    ASSERT_EQ(model.requests.size(), 1);
    EXPECT_EQ(conversation(model.requests[0]), asked(promptFixture("menu_part_owner")));
    EXPECT_TRUE(model.requests[0].json);
    EXPECT_EQ(model.requests[0].model, QStringLiteral("local-7b"));
    EXPECT_EQ(
        dumped(dishes),
        R"([{"category":"Pizzas","name":"Margherita","description":"tomato, mozzarella","price":8.5,"vegetarian":true}])");

    // The fourth argument picks the prompt for text copied from photos. A bare "dishes" list is
    // accepted in place of "categories", and an empty one means no dishes, not an error.
    ScriptedModel printed;
    printed.replies = {R"({"dishes":[]})"};
    EXPECT_TRUE(runTask(MenuReader::readText(printed.ask(), kMargherita, std::nullopt, true)).empty());
    EXPECT_EQ(conversation(printed.requests.at(0)), asked(promptFixture("menu_part_printed")));
    EXPECT_EQ(printed.requests.at(0).model, std::nullopt);
}

TEST(MenuReadText, PartsJoinInTextOrderAndTheSameDishMerges) {
    ScriptedModel model;
    // The first part is answered last, the last part first.
    model.delayFor = [](const ScriptedModel::Request& request) {
        // Sides finish after 0 ms, drinks after 150 and pizzas after 300, the reverse of the text.
        // Joining answers as they arrive would put Chips first.
        return partOf(request) == 'P' ? 300ms : partOf(request) == 'D' ? 150ms : 0ms;
    };
    model.answerFor = [](const ScriptedModel::Request& request) -> QString {
        switch (partOf(request)) {
        case 'P':
            return R"({"categories":[{"name":"Pizzas","dishes":[{"name":"Margherita","prices":[{"price":"8.50"}]},
                {"name":"Diavola","prices":[{"price":"9.50"}]}]}]})";
        case 'D':
            return R"({"categories":[{"name":"Drinks","dishes":[{"name":"Cola","prices":[{"price":"1.20"}]}]}]})";
        default:
            // Matches the first part's Margherita despite the capitals, the exclamation mark and
            // the lower-case section. The merged dish keeps its first name and section and gains
            // the description and gluten_free. Chips has no match and stays a dish of its own,
            // without a price.
            return R"({"categories":[{"name":"pizzas","dishes":[{"name":"MARGHERITA!","description":"Tomato",
                "prices":[{"price":"8.50"}],"marks":["GF"]},{"name":"Chips","prices":[]}]}]})";
        }
    };
    const std::vector<MenuDish> dishes = runTask(MenuReader::readText(model.ask(), threeParts()));
    EXPECT_EQ(model.requests.size(), 3);
    EXPECT_EQ(model.mostOpen, 3);
    EXPECT_EQ(
        dumped(dishes),
        R"([{"category":"Pizzas","name":"Margherita","description":"Tomato","price":8.5,"gluten_free":true},)"
        R"({"category":"Pizzas","name":"Diavola","price":9.5},{"category":"Drinks","name":"Cola","price":1.2},)"
        R"({"category":"pizzas","name":"Chips"}])");
}

TEST(MenuReadText, EmptyAndLongTexts) {
    ScriptedModel model;
    EXPECT_TRUE(runTask(MenuReader::readText(model.ask(), " \n\n\t")).empty());
    EXPECT_TRUE(model.requests.isEmpty());

    // 50,000 characters in parts of about 2,000: only the first 40,000 are asked about.
    std::string text;
    // Each round adds 5 + 1993 + 2 = 2,000 characters. The limit of 40,000 therefore falls exactly
    // between part 20, headed T, and part 21, headed U.
    for (int part = 0; part < 25; ++part)
        text += "## " + std::string(1, char('A' + part)) + "\n" + std::string(1993, 'w') + "\n\n";
    ASSERT_EQ(text.size(), 50000u);
    model.answerFor = [](const ScriptedModel::Request&) { return QStringLiteral(R"({"dishes":[]})"); };
    EXPECT_TRUE(runTask(MenuReader::readText(model.ask(), text)).empty());
    ASSERT_EQ(model.requests.size(), 20);
    QString asked;
    for (const ScriptedModel::Request& request : model.requests)
        asked += request.messages.at(1).content();
    EXPECT_TRUE(asked.contains(QStringLiteral("## T\n")));
    EXPECT_FALSE(asked.contains(QStringLiteral("## U\n")));
}

TEST(MenuReadText, AnswerWithoutSectionsIsAskedAgainThenRefused) {
    ScriptedModel model;
    // All three are well-formed JSON, so the complaint is about the content: no known key, then an
    // object and a string where a list belongs.
    model.replies = {R"({"items":[]})", R"({"categories":{}})", R"({"dishes":"none"})"};
    EXPECT_EQ(buildRefusal(MenuReader::readText(model.ask(), kMargherita)),
              R"(Give "categories": a list of sections, each with its "dishes".)");
    ASSERT_EQ(model.requests.size(), 3);
    EXPECT_EQ(model.requests[2].lastUserText(),
              R"(Give "categories": a list of sections, each with its "dishes".)" + answerAgain());
}

// Run under AddressSanitizer too: a failed part must leave no request or coroutine running after the reading.
TEST(MenuReadText, OnePartFailingFailsTheReadingAndLeavesNothingRunning) {
    ScriptedModel model;
    // The pizzas part is sent first and answers nonsense late, when its next try must no longer be sent;
    // the drinks part answers nonsense at once, three times, so the sides part is never sent.
    model.delayFor = [](const ScriptedModel::Request& request) {
        return partOf(request) == 'P' ? 200ms : 0ms;
    };
    model.answerFor = [](const ScriptedModel::Request&) {
        return QStringLiteral("Sorry, I cannot read this menu.");
    };
    EXPECT_EQ(buildRefusal(MenuReader::readText(model.ask(), threeParts())), "That was not valid JSON.");
    EXPECT_EQ(model.open, 0);
    std::string asked;
    // One letter per request, in sending order. A second P would mean that a part went on trying
    // after the reading had failed.
    for (const ScriptedModel::Request& request : model.requests)
        asked += partOf(request);
    EXPECT_EQ(asked, "PDDD");

    // A model that fails outright fails the reading with its own error.
    ScriptedModel broken;
    broken.delayFor = [](const ScriptedModel::Request& request) {
        // Pizzas and drinks are still waiting when the sides request throws, so both must be ended
        // before the error comes out.
        return partOf(request) == 'S' ? 0ms : 150ms;
    };
    broken.answerFor = [](const ScriptedModel::Request& request) -> QString {
        if (partOf(request) == 'S')
            throw BuildError(QStringLiteral("The model server stopped."));
        return R"({"dishes":[{"name":"Chips","price":"2.00"}]})";
    };
    EXPECT_EQ(buildRefusal(MenuReader::readText(broken.ask(), threeParts())), "The model server stopped.");
    EXPECT_EQ(broken.open, 0);
    // One request per part: an error thrown by the model is not tried again, unlike an answer that
    // can't be used.
    EXPECT_EQ(broken.requests.size(), 3);
}

TEST(MenuCopyText, PagesNamedAndPicturesAttached) {
    ScriptedModel model;
    model.replies = {"```\n## PIZZAS\nMargherita | | 8.50\n```", "Tea | | 1.20"};
    // The code fence is stripped from the copy. The name "server" gets ":read" added, while
    // "gemma3:4b" below is passed on unchanged.
    EXPECT_EQ(runTask(MenuReader::copyText(model.ask(), {"cGFnZQ=="}, 1, QStringLiteral("server"), 1)),
              "## PIZZAS\nMargherita | | 8.50");
    // Refers into the request list, which the second copyText makes longer and may move, so it
    // must not be used after that call.
    const ScriptedModel::Request& one = model.requests.at(0);
    EXPECT_EQ(conversation(one),
              (Conversation{{"system", copySystemMessage()}, {"user", promptFixture("menu_copy_one")}}));
    EXPECT_EQ(one.messages[1].images(), QStringList{"cGFnZQ=="});
    EXPECT_FALSE(one.json);
    EXPECT_EQ(one.model, QStringLiteral("server:read"));

    EXPECT_EQ(runTask(MenuReader::copyText(model.ask(), {"NA==", "NQ==", "Ng=="}, 4,
                                           QStringLiteral("gemma3:4b"), 6)),
              "Tea | | 1.20");
    const ScriptedModel::Request& three = model.requests.at(1);
    EXPECT_EQ(conversation(three),
              (Conversation{{"system", copySystemMessage()}, {"user", promptFixture("menu_copy_pages")}}));
    EXPECT_EQ(three.messages[1].images(), (QStringList{"NA==", "NQ==", "Ng=="}));
    EXPECT_EQ(three.model, QStringLiteral("gemma3:4b"));
}

TEST(MenuReadPhotos, ReadsTheCopiedTextOrSaysWhy) {
    const QString cannotRead = QStringLiteral("This photo can\u2019t be read. Take it again straight on, in "
                                              "good light, with the whole page in the picture.");
    struct Case {
        QStringList pages;
        QStringList replies;
        QString outcome;
        int requests;
    };
    // One request means that the copy itself was refused, two that the copied text was also read
    // for dishes. The refusal word counts in capitals or not, inside a fence and with a reason
    // after it; a blank copy is treated the same way. The lone Instagram dish, without a price,
    // still ends as no dishes found.
    const Case cases[] = {
        {{"cA=="}, {"UNREADABLE"}, cannotRead, 1},
        {{"cA=="}, {"```\nunreadable: too dark\n```"}, cannotRead, 1},
        {{"cA==", "cQ=="}, {"  "}, cannotRead, 1},
        {{"cA=="},
         {"Welcome to our shop", R"({"dishes":[{"name":"Follow us on Instagram"}]})"},
         QStringLiteral(
             "No dishes could be found on this page. If it is a menu, take the photo again straight on and "
             "closer."),
         2},
        {{"cA==", "cQ=="},
         {"Welcome", R"({"dishes":[]})"},
         QStringLiteral(
             "No dishes could be found on these pages. If it is a menu, take the photo again straight on "
             "and closer."),
         2},
        {{"cA=="},
         {"## Pizzas\nMargherita | | 8.50", R"({"dishes":[{"name":"Margherita","price":"8.50"}]})"},
         QStringLiteral("(read)"),
         2},
    };
    for (const Case& c : cases) {
        ScriptedModel model;
        model.replies = c.replies;
        EXPECT_EQ(unreadable(MenuReader::readPhotos(model.ask(), c.pages, 1, QStringLiteral("llava"),
                                                    int(c.pages.size()))),
                  c.outcome)
            << c.replies.join(" / ").toStdString();
        ASSERT_EQ(model.requests.size(), c.requests) << c.replies.join(" / ").toStdString();
        EXPECT_EQ(model.requests[0].model, QStringLiteral("llava"));
        if (c.requests == 2) {
            // The copy is read as printed text by the default model.
            EXPECT_TRUE(model.requests[1].messages.at(1).content().startsWith(
                QStringLiteral("Here is part of a menu, copied from photos of it:\n\"\"\"\n")));
            EXPECT_EQ(model.requests[1].model, std::nullopt);
            EXPECT_TRUE(model.requests[1].json);
        }
    }
    // Having no photos differs from having an unreadable one: the result is an empty list, with no
    // error and no request.
    ScriptedModel none;
    EXPECT_TRUE(runTask(MenuReader::readPhotos(none.ask(), {}, 1, std::nullopt, 1)).empty());
    EXPECT_TRUE(none.requests.isEmpty());
}
