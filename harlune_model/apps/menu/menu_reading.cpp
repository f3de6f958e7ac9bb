/*
 * Turns menu text or page pictures into dishes by asking a language model. readPhotos has copyText
 * write the pictures out as plain text in a fixed layout and hands that to readText, which cuts it
 * into parts, asks for JSON on each part and merges the dishes found. The layout asked for in
 * copyPrompt is what splitText and sharedPrices look for, and the JSON keys in menuPartPrompt are
 * ones that dishesOf reads, so prompts and readers have to change together.
 */
#include "harlune_model/apps/menu/menu_reading.h"

#include "harlune_model/apps/builder/parallel_parts.h"
#include "harlune_model/apps/builder/record_prompts.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_model/apps/spec_text.h"

namespace harlune::MenuReader {

namespace {

constexpr std::size_t kMenuTextLimit = 40000;
// A target in UTF-16 units and no hard limit: splitText breaks only at blank lines and headings,
// so a longer section stays in one part.
constexpr std::size_t kMenuPartSize = 2200;

// `printed` changes only how the origin of the text is described; the rules and the JSON shape
// stay the same. An item without a price should come back with an empty list and no guess, because
// dishesOf can fill empty prices from a section-wide row.
QString menuPartPrompt(std::string_view part, bool printed) {
    const std::string prompt =
        std::string("Here is part of a menu") +
        (printed ? ", copied from photos of it" : ", as the owner gave it") + ":\n\"\"\"\n" +
        std::string(part) +
        "\n\"\"\"\nList EVERY dish, drink, side, extra and deal it names, in order, under its section (not "
        "the "
        "section headings themselves).\nJSON: "
        "{\"categories\":[{\"name\":\"section, in their "
        "words\",\"dishes\":[{\"name\":\"\",\"description\":\"\","
        "\"prices\":[{\"label\":\"\",\"price\":\"as "
        "printed\"}],\"marks\":[\"V\"],\"allergens\":\"\"}]}]}\nRules:\n"
        "- prices: every price printed for the item, with its size or label (\"Regular\", \"Large\", "
        "\"12\\\"\", "
        "\"Single\", \"Meal\"); one price: label \"\". No price printed: \"prices\": []. Never invent a "
        "price.\n"
        "- A section's one row of sizes and prices (\"Prices for every item here: \u2026\") is the price "
        "list of "
        "EVERY item in that section.\n"
        "- marks: only the dietary signs printed for that item (V, VG, VE, GF, chilli). allergens: only when "
        "printed for it.\n"
        "- A list of choices at one price is ONE item, the list in its description.\n"
        "- Leave out the business's name, address, phone, opening hours and notices: they are not dishes.\n"
        "Use their words, spelling and language exactly. Never add a dish, a price or a description they "
        "didn't "
        "give.";
    return QString::fromStdString(prompt);
}

// Everything is taken by value because the coroutine can be suspended while the model answers,
// when the caller's own variables may be gone.
QCoro::Task<std::vector<MenuDish>> readMenuPart(AskFunction ask, QString prompt, std::optional<QString> model,
                                                std::string part) {
    AskForJsonOptions options;
    options.check = needsSections;
    options.model = std::move(model);
    const Json answer = co_await askForJson(std::move(ask), std::move(prompt), std::move(options));
    // The price row is looked up in this part's own text, so a row from one part is never spread
    // over the dishes of another.
    co_return dishesOf(answer, sharedPrices(part));
}

// Needs at least one picture: a count of 2 from page 3 reads "pages 3 to 4", but a count of 0
// would read "pages 3 to 2". Three pieces of the wording are matched by code: "## " headings by
// splitText, "Prices for every item here:" by sharedPrices and "UNREADABLE" by readPhotos.
QString copyPrompt(int count, int firstPage, int totalPages) {
    const QString head =
        count == 1 ? QStringLiteral("This picture is") : QStringLiteral("These %1 pictures are").arg(count);
    const QString pageNames =
        count == 1 ? QStringLiteral("page %1").arg(firstPage)
                   : QStringLiteral("pages %1 to %2").arg(firstPage).arg(firstPage + count - 1);
    return head + QLatin1Char(' ') + pageNames +
           QStringLiteral(" of a menu of %1 page%2")
               .arg(totalPages)
               .arg(totalPages == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(
               ", in order. Copy out every dish, drink, side and extra exactly as printed: every section, "
               "top to "
               "bottom, column by column, page after page.\n"
               "- Start each section with its heading on its own line: \"## PIZZAS\". A section going on "
               "from the "
               "page before: write its heading again.\n"
               "- Then each item on ONE line: \"NAME | description | prices | marks\". Prices with their "
               "sizes or "
               "labels, exactly as printed (\"Regular 8.50, Large 11.00\"). No price printed: leave it "
               "empty, never "
               "guess one.\n"
               "- Marks: the dietary signs printed by the item, as printed (V, VG, VE, GF, a chilli "
               "\U0001F336, "
               "\"(v)\") and its allergens when printed for it.\n"
               "- Never leave prices on a line of their own: a row of prices belongs either to the whole "
               "section "
               "(see below) or to the one item printed right next to it.\n"
               "- When a section has one row of sizes and prices for all its items, write it right under the "
               "heading: \"Prices for every item here: 10\" 8.00, 12\" 9.00, \u2026\". Its sub-sections "
               "share it: "
               "write the same line under each sub-heading.\n"
               "- A list of choices at one price (e.g. meat toppings) is one item: \"MEAT | Pepperoni, "
               "salami, "
               "ham\u2026 | 1.00\".\n"
               "- Offers and deals go under \"## OFFERS\", one line each with everything it includes and its "
               "price.\n"
               "- Leave out what isn't on the menu itself: the business's name, address, phone, website, "
               "opening "
               "hours, page numbers, and notices such as \"please tell us about allergies\".\n"
               "Only the text: no comments. If no menu can be read in the pictures (too blurry, too dark, "
               "not a "
               "menu), answer only: UNREADABLE");
}

} // namespace

QCoro::Task<std::vector<MenuDish>> readText(AskFunction ask, std::string text, std::optional<QString> model,
                                            bool printed) {
    std::vector<std::string> parts = splitText(cutText(text, kMenuTextLimit), kMenuPartSize);
    // A plain function that returns readMenuPart's task and is no coroutine itself: the model is
    // copied into that task, so a part waiting for its answer doesn't depend on the lambda's
    // captures.
    const auto readOne = [model, printed](AskFunction partAsk, std::string part) {
        // Built in a statement of its own, before the part is moved away in the call below.
        QString prompt = menuPartPrompt(part, printed);
        return readMenuPart(std::move(partAsk), std::move(prompt), model, std::move(part));
    };
    const std::vector<std::vector<MenuDish>> read =
        co_await AppBuilder::readAllParts<std::vector<MenuDish>>(std::move(ask), std::move(parts), readOne);
    std::vector<MenuDish> dishes;
    for (const std::vector<MenuDish>& partDishes : read)
        dishes.insert(dishes.end(), partDishes.begin(), partDishes.end());
    // Merging waits for the joined list, since the same dish can turn up in two different parts.
    co_return mergeSameDishes(dishes);
}

// Makes no check of its own on the copied text; readPhotos is the one that looks for an empty or
// "UNREADABLE" answer.
QCoro::Task<std::string> copyText(AskFunction ask, QStringList pages, int firstPage,
                                  std::optional<QString> model, int totalPages) {
    QString prompt = copyPrompt(int(pages.size()), firstPage, totalPages);
    co_return co_await AppBuilder::askToCopy(std::move(ask), std::move(prompt), std::move(pages),
                                             std::move(model));
}

QCoro::Task<std::vector<MenuDish>> readPhotos(AskFunction ask, QStringList pages, int firstPage,
                                              std::optional<QString> model, int totalPages) {
    if (pages.isEmpty())
        co_return std::vector<MenuDish>{};
    // Noted now because the pages are moved away in the next call and the last message still needs
    // to know.
    const bool onePage = pages.size() == 1;
    // `ask` is copied here, not moved, as reading the text needs it again.
    const std::string text =
        co_await copyText(ask, std::move(pages), firstPage, std::move(model), totalPages);
    // Case and whatever follows the word are ignored, so "Unreadable." or "UNREADABLE: too dark"
    // counts as well.
    if (text.empty() || QString::fromStdString(text).toUpper().startsWith(QStringLiteral("UNREADABLE")))
        throw MenuUnreadable(
            QStringLiteral("This photo can\u2019t be read. Take it again straight on, in good "
                           "light, with the whole page in the picture."));
    // The caller's model is spent on the copying; no model is named for reading the text. The last
    // argument makes the prompt say that the text was copied from photos.
    std::vector<MenuDish> dishes = co_await readText(std::move(ask), text, std::nullopt, true);
    if (dishes.empty())
        throw MenuUnreadable(
            QStringLiteral("No dishes could be found on %1. If it is a menu, take the photo again "
                           "straight on and closer.")
                .arg(onePage ? QStringLiteral("this page") : QStringLiteral("these pages")));
    co_return dishes;
}

} // namespace harlune::MenuReader
