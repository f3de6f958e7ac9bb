/*
 * Turns the owner's text, a picture of it or the app's plan into records for one table, and the
 * owner's words into website text. A text is cut to a limit and split into parts; each part gets
 * its own prompt and model answer, which is filtered to the table's fields and given missing
 * section prices before the parts are joined. A picture is first copied out as text and then takes
 * that same path. Example records and the about text need one question each. Answers in JSON go
 * through askForJson with a check from builder_checks, so the code after it reads a shape that
 * check describes.
 */
#include "harlune_model/apps/builder/record_prompts.h"

#include "harlune_model/apps/builder/parallel_parts.h"
#include "harlune_model/apps/builder_checks.h"
#include "harlune_model/apps/builder_text.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/build_error.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace harlune::AppBuilder {

namespace {

constexpr std::size_t kTextLimit = 30000;
// Counted over all parts together, after every part has been read, so it limits the result and not
// the number of questions asked.
constexpr std::size_t kMostRecords = 300;
constexpr std::size_t kMostExamples = 20;

// The size is passed along because a string_view need not end in a zero byte.
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Goes through QString so that letters outside ASCII change too: "CAFÉ" becomes "café", where a
// byte-by-byte change would leave the É.
std::string lowerCase(std::string_view text) {
    return qText(text).toLower().toStdString();
}

// Returns a copy, so the caller holds no pointer into the spec. A missing table ends the request
// here, before the model is asked anything.
TableSpec tableOrFail(const AppSpec& spec, const std::string& tableId) {
    const TableSpec* table = spec.table(tableId);
    if (!table)
        throw BuildError(QStringLiteral("This app has no table \u201c%1\u201d.").arg(qText(tableId)));
    return *table;
}

// What a table lets the owner's text fill: every field but pictures, multi-links and manager-only ones.
struct FillFields {
    std::vector<FieldSpec> fields;
    std::vector<FieldSpec> money;
    // The id of the field that takes an item's main price; unset when the table has no fillable
    // money field, and then addSectionSizes does nothing.
    std::optional<std::string> priceField;

    explicit FillFields(const TableSpec& table) {
        for (const FieldSpec& field : table.fields) {
            if (field.type == "image" || field.type == "links" || field.managerOnly)
                continue;
            fields.push_back(field);
            if (field.type == "money")
                money.push_back(field);
        }
        // A required money field wins over an earlier optional one: with an optional "deposit"
        // followed by a required "price", the main price is "price". With none required, the first
        // money field is taken.
        const auto required =
            std::find_if(money.begin(), money.end(), [](const FieldSpec& f) { return f.required; });
        if (required != money.end())
            priceField = required->id;
        else if (!money.empty())
            priceField = money.front().id;
    }

    // Compares ids exactly, so a key from the model has to go through slugIdOf first, as recordsOf
    // does.
    bool has(std::string_view id) const {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const FieldSpec& field) { return field.id == id; });
    }
};

// Builds the question for one part of the text. The rules on section prices and second prices keep
// each record to one main price with the rest in its description, the same form addSectionSizes
// produces when the model leaves a price out.
QString partPrompt(const AppSpec& spec, const TableSpec& table, const FillFields& fill, std::string_view part,
                   bool printed) {
    // Besides giving the owner a clear error, this makes the front() call at the end of the prompt
    // valid, where the first field's id becomes the sample key.
    if (fill.fields.empty())
        throw BuildError(QStringLiteral("The table \u201c%1\u201d has no fields to fill from a text.")
                             .arg(qText(table.id)));
    std::vector<std::string> lines;
    for (const FieldSpec& field : fill.fields)
        lines.push_back(describe(field));
    std::string otherPrices;
    if (fill.money.size() >= 2) {
        std::vector<std::string> later;
        for (std::size_t i = 1; i < fill.money.size(); ++i)
            later.push_back(fill.money[i].id + " (" + fill.money[i].label + ")");
        otherPrices = " Fill " + joinTexts(later, ", ") + " only when the text itself calls a price that.";
    }
    const std::string prompt =
        "The owner of \"" + spec.name + "\" gave their " + lowerCase(table.title) + " (" + table.purpose +
        ")" + (printed ? ", copied from a photo of it" : " in their own words") + ":\n\"\"\"\n" +
        std::string(part) +
        "\n\"\"\"\nList EVERY item it names, in order (not the section headings themselves). For each item "
        "fill "
        "these fields only when the text says them:\n" +
        joinTexts(lines, "\n") +
        "\nRules:\n- A section's one row of sizes and prices is the price of EVERY item in that section: "
        "give "
        "each item the first price, and put all the sizes with their prices in its description (e.g. "
        "\"Sizes: "
        "10\\\" \u00a38.00 \u00b7 12\\\" \u00a39.00 \u00b7 14\\\" \u00a313.00 \u00b7 16\\\" \u00a315.00\").\n"
        "- Two or more prices for one item (e.g. Single / Meal): the first is its price; the others go in "
        "its "
        "description with their labels (e.g. \"Meal: \u00a38.00\")." +
        otherPrices +
        "\n- Extras, toppings and add-ons are items too: their section is their category. A list of choices "
        "at "
        "one price (\"MEAT | Pepperoni, salami, ham\u2026 | 1.00\") is ONE item, the list in its "
        "description: "
        "never one item per choice.\n- Yes/no fields and allergens: only when the text says so for that "
        "item. "
        "Never guess them from the name.\nUse their words and their language. Never add an item, a price or "
        "a "
        "description they didn't give. Leave out fields the text doesn't say.\nJSON: {\"rows\":[{\"" +
        fill.fields.front().id + "\":\"...\"}]}";
    return qText(prompt);
}

// The answer's rows as records: keys read as field ids, only fill fields, no empty or false values.
std::vector<Json> recordsOf(const Json& answer, const FillFields& fill) {
    // A false yes/no value is dropped like an empty one, so a field the text doesn't mention and
    // one the model answered with false look the same: absent. If two keys of a row turn into the
    // same id, the one read later replaces the other.
    std::vector<Json> records;
    for (const Json& row : at(answer, "rows")) {
        if (!row.is_object())
            continue;
        Json record = Json::object();
        for (const auto& [key, value] : row.items()) {
            const std::string id = slugIdOf(key);
            if (!fill.has(id) || (value.is_boolean() && !value.get<bool>()) || textOf(value).empty())
                continue;
            record[id] = value;
        }
        // A row whose keys or values were all dropped would be a blank record in the table, so it
        // is left out.
        if (!record.empty())
            records.push_back(std::move(record));
    }
    return records;
}

// One row of sizes and prices printed for a whole section prices every record the model left unpriced.
void addSectionSizes(std::vector<Json>& records, std::string_view part, const FillFields& fill) {
    // The set counts equal price rows once, so a row repeated under several sub-headings still
    // qualifies. With two or more different rows in the part there is no telling which one belongs
    // to a record, and nothing is filled in.
    const std::set<std::string> shared = MenuReader::sharedPrices(part);
    if (shared.size() != 1 || !fill.priceField)
        return;
    const std::string& sizes = *shared.begin();
    // Matches a size in inches, a number followed by a straight or curly quote or a double prime,
    // so that it can be taken out before looking for a price.
    static const QRegularExpression sizeMark(
        QStringLiteral("\\d+%1*[\"\u201d\u2033]").arg(QLatin1String(platform::ecma::kSpaceClass)));
    // An amount needs a decimal part: "8.00" and "8,5" match, a plain "8" doesn't.
    static const QRegularExpression firstAmount(
        QStringLiteral("(\\d+(?:[.,]\\d{1,2}))(?!%1*[\"\u201d\u2033])")
            .arg(QLatin1String(platform::ecma::kSpaceClass)));
    QString amounts = qText(sizes);
    // For the row 10" 8.00, 12" 9.00 this leaves the amounts 8.00 and 9.00, and the first match is
    // 8.00. A row without a match leaves the records as they were.
    amounts.remove(sizeMark);
    const QRegularExpressionMatch match = firstAmount.match(amounts);
    if (!match.hasMatch())
        return;
    const std::string price = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
    const bool describes = fill.has("description");
    for (Json& record : records) {
        // A price the model read for the item itself stands, and its description isn't touched
        // either.
        if (record.contains(*fill.priceField))
            continue;
        record[*fill.priceField] = price;
        if (!describes)
            continue;
        const std::string description = textOf(at(record, "description"));
        // The model may have followed the prompt and listed the sizes already; the same text isn't
        // added twice.
        if (description.find(sizes) != std::string::npos)
            continue;
        // "Tomato and cheese" becomes "Tomato and cheese. Sizes: 10" 8.00, 12" 9.00"; an empty
        // description starts directly with "Sizes:".
        record["description"] = (description.empty() ? "" : description + ". ") + "Sizes: " + sizes;
    }
}

// Asks about one part and cleans up the answer. The parameters are taken by value because a
// coroutine keeps running after its caller's arguments may be gone. The part is passed beside the
// prompt because addSectionSizes searches the text itself for shared prices.
QCoro::Task<std::vector<Json>> readPart(AskFunction ask, QString prompt, FillFields fill, std::string part) {
    AskForJsonOptions options;
    options.check = rowsCheck;
    const Json answer = co_await askForJson(std::move(ask), std::move(prompt), std::move(options));
    std::vector<Json> records = recordsOf(answer, fill);
    addSectionSizes(records, part, fill);
    co_return records;
}

// The line layout matches the examples in partPrompt's rules, such as the MEAT line, so the two
// prompts should change together. Shared prices are looked up within one part at a time, which is
// why the price line has to be repeated under each sub-heading: a sub-section that lands in
// another part then brings its prices along.
const char* const kCopyPrompt =
    "Copy out everything this menu / price list says, exactly as printed: every section, top to bottom, "
    "column "
    "by column.\n- Start each section with its heading on its own line: \"## PIZZAS\".\n- Then each item on "
    "ONE "
    "line: \"NAME | description | prices\" (prices with their sizes or labels, exactly as printed).\n- Never "
    "leave prices on a line of their own. A row of prices belongs either to a whole section (see below) or "
    "to "
    "the one item printed right next to it (above or below it): put it on that item's line.\n- A list of "
    "choices at one price (e.g. meat toppings) is one item: \"MEAT | Pepperoni, salami, ham\u2026 | "
    "1.00\".\n- "
    "When a section has one row of sizes and prices for all its items (under the heading), write it right "
    "under the heading: \"Prices for every item here: 10\\\" 8.00, 12\\\" 9.00, \u2026\". Its sub-sections "
    "(e.g. "
    "\"CHICKEN PIZZAS\" under \"PIZZAS\") share it: write the same line again under each sub-heading.\n- "
    "When "
    "the prices have column labels (e.g. Single / Meal), write each item's prices with their labels: "
    "\"Single "
    "6.00, Meal 8.00\".\n- Extras, toppings and add-ons go under their own heading, as printed.\n- Offers "
    "and "
    "deals go under \"## OFFERS\", one line each: its title, everything it includes, and its price (\"Offer "
    "1: "
    "any 2 x 10\\\" pizzas, large donner kebab, 3 cans of pop: 24.00\").\nOnly the text: no comments.";

// Lists every field of the table, not just the fillable ones, and tells the model in words to
// leave photos out. The check for an empty field list also guards the front() call in the sample
// JSON.
std::string examplePrompt(const AppSpec& spec, const TableSpec& table,
                          const std::vector<PictureNotes>& pictures,
                          const std::vector<std::pair<std::string, std::vector<std::string>>>& names) {
    if (table.fields.empty())
        throw BuildError(QStringLiteral("The table \u201c%1\u201d has no fields yet.").arg(qText(table.id)));
    std::vector<std::string> contents;
    for (const PictureNotes& notes : pictures)
        if (!notes.content.empty())
            contents.push_back(notes.content);
    std::vector<std::string> fields;
    std::vector<std::string> links;
    for (const FieldSpec& field : table.fields) {
        // A field with options shows them after its type, so "size" with the options small and
        // large ends in ": small/large)".
        fields.push_back(field.options.empty()
                             ? field.id + " (" + field.type + ")"
                             : field.id + " (" + field.type + ": " + joinTexts(field.options, "/") + ")");
        if (!field.link)
            continue;
        // A link field gets a hint when its target table already has names; otherwise it gets no
        // line, since there is nothing to choose from.
        const auto known = std::find_if(names.begin(), names.end(), [&](const auto& entry) {
            return entry.first == *field.link && !entry.second.empty();
        });
        if (known == names.end())
            continue;
        const std::vector<std::string>& all = known->second;
        // Keeps the prompt short: of 40 names the first 15 are shown. The min keeps the end
        // iterator inside the list when there are fewer, so 6 names give all 6.
        const std::vector<std::string> first(all.begin(),
                                             all.begin() + std::min<std::size_t>(15, all.size()));
        links.push_back("- " + field.id + ": use names from " + joinTexts(first, ", "));
    }
    const std::string picturesBlock =
        contents.empty() ? ""
                         : "The user's pictures show this (use it as the real data where it fits):\n" +
                               joinTexts(contents, "\n") + "\n\n";
    const std::string linkBlock = links.empty() ? "" : "For link fields:\n" + joinTexts(links, "\n") + "\n";
    return "App plan:\n" + planText(spec) + "\n" + picturesBlock + "Write " +
           (table.single ? "the one record" : "3 to 8 realistic example records") + " for the table \"" +
           table.id + "\" (" + table.purpose +
           "). Leave photo fields out.\nFields: " + joinTexts(fields, ", ") + "\n" + linkBlock +
           "JSON: {\"rows\":[{\"" + table.fields.front().id + "\":\"...\"}]}";
}

} // namespace

QCoro::Task<std::vector<Json>> rowsFromText(AskFunction ask, AppSpec spec, std::string tableId,
                                            std::string text, bool printed) {
    const TableSpec table = tableOrFail(spec, tableId);
    const FillFields fill(table);
    // Cutting comes before splitting, so the limit holds for the whole text and also bounds the
    // number of parts.
    std::vector<std::string> parts = MenuReader::splitText(cutText(text, kTextLimit));
    // A plain lambda, not a coroutine: readPart receives its own copies of everything, so its
    // frame doesn't point at the captures. The prompt has to be built before the part is moved
    // away.
    const auto readOne = [spec, table, fill, printed](AskFunction partAsk, std::string part) {
        QString prompt = partPrompt(spec, table, fill, part, printed);
        return readPart(std::move(partAsk), std::move(prompt), fill, std::move(part));
    };
    const std::vector<std::vector<Json>> read =
        co_await readAllParts<std::vector<Json>>(std::move(ask), std::move(parts), readOne);
    std::vector<Json> records;
    // Joins the lists in the order readAllParts returns them. Records past the limit are dropped
    // without an error.
    for (const std::vector<Json>& partRecords : read)
        for (const Json& record : partRecords)
            if (records.size() < kMostRecords)
                records.push_back(record);
    co_return records;
}

QCoro::Task<std::vector<Json>> rowsFromPicture(AskFunction ask, AppSpec spec, std::string tableId,
                                               QString picture, std::optional<QString> model) {
    // The chosen model is used for copying the picture; the questions about the copied text go out
    // without it. `ask` is copied here because it is needed again below.
    const std::string text = co_await copyText(ask, std::move(picture), std::move(model));
    // With no text there is nothing to ask, and the table isn't looked up, so a wrong table id
    // raises no error in this case.
    if (trimView(text).empty())
        co_return std::vector<Json>{};
    co_return co_await rowsFromText(std::move(ask), std::move(spec), std::move(tableId), text, true);
}

QCoro::Task<std::string> copyText(AskFunction ask, QString picture, std::optional<QString> model) {
    QStringList pictures;
    pictures.append(std::move(picture));
    co_return co_await askToCopy(std::move(ask), QString::fromUtf8(kCopyPrompt), std::move(pictures),
                                 std::move(model));
}

QCoro::Task<std::string> askToCopy(AskFunction ask, QString prompt, QStringList pictures,
                                   std::optional<QString> model) {
    QList<ChatMessage> messages;
    messages.append(ChatMessage(
        QStringLiteral("system"),
        QStringLiteral(
            "You copy text out of pictures exactly. You never add, guess, correct or translate anything.")));
    messages.append(ChatMessage(QStringLiteral("user"), std::move(prompt), std::move(pictures)));
    // An unset model compares unequal to the name and stays unset; other names pass through
    // unchanged.
    if (model == QStringLiteral("server"))
        model = QStringLiteral("server:read");
    QString reply = co_await ask(std::move(messages), false, std::move(model));
    // Without the multiline option the anchors mean the start and end of the whole reply, so
    // fences in the middle stay. A reply of ```text, a line "Cola | 1.00" and ``` comes out as
    // "Cola | 1.00" after trimming.
    static const QRegularExpression fences(
        QStringLiteral("^```\\w*%1*|```%1*$").arg(QLatin1String(platform::ecma::kSpaceClass)));
    reply.remove(fences);
    co_return trimText(reply.toStdString());
}

QCoro::Task<std::vector<Json>>
exampleRows(AskFunction ask, AppSpec spec, std::string tableId, std::vector<PictureNotes> pictures,
            std::vector<std::pair<std::string, std::vector<std::string>>> names) {
    const TableSpec table = tableOrFail(spec, tableId);
    QString prompt = qText(examplePrompt(spec, table, pictures, names));
    AskForJsonOptions options;
    options.check = exampleRowsCheck;
    const Json answer = co_await askForJson(std::move(ask), std::move(prompt), std::move(options));
    // The prompt asks for 3 to 8 records or one, but a model can send more, so the count is
    // enforced here as well.
    const std::size_t most = table.single ? 1 : kMostExamples;
    std::vector<Json> records;
    // The check is satisfied by one object in the list, so other entries may still be of another
    // kind and are skipped. Unlike recordsOf, this keeps keys and values as the model gave them.
    for (const Json& row : at(answer, "rows"))
        if (row.is_object() && records.size() < most)
            records.push_back(row);
    co_return records;
}

QCoro::Task<AboutText> writeAbout(AskFunction ask, AppSpec spec, std::string words) {
    QString prompt =
        qText("The owner of \"" + spec.name + "\" (" + spec.summary +
              ") wrote about their business:\n\"\"\"\n" + words +
              "\n\"\"\"\nWrite for their website, in the same language: a short slogan (under 8 words) and "
              "an \"about\" "
              "paragraph (2 to 4 sentences). Use ONLY what they wrote: never add a year, an award, a name, a "
              "place, a "
              "number or any claim they did not make.\nJSON: {\"tagline\":\"\u2026\",\"about\":\"\u2026\"}");
    AskForJsonOptions options;
    // The check demands the about text alone, so an answer without a slogan is accepted and not
    // asked for again.
    options.check = aboutCheck;
    const Json answer = co_await askForJson(std::move(ask), std::move(prompt), std::move(options));
    AboutText text;
    text.about = textOf(at(answer, "about"));
    text.tagline = textOf(at(answer, "tagline"));
    co_return text;
}

} // namespace harlune::AppBuilder
