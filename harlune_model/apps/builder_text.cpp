/*
 * Writes specs, picture notes and answered questions as plain prompt text, and reads JSON answers
 * back into specs, page blocks and feature lists. A plan comes in through AppSpec::fromJson, a
 * page's blocks through Block::fromJson and then AppSpec::clean, and a feature through clean and
 * add. Nothing is kept between calls except compiled patterns. Functions given a spec leave it
 * unchanged and return new values, while add changes the list it is handed.
 */
#include "harlune_model/apps/builder_text.h"

#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/utf8.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <functional>

namespace harlune::AppBuilder {

namespace {

// A view need not end in a zero byte, so the length is passed along with the pointer.
QString qOf(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// "money" is settled before the table is searched, so the wording here wins for it, and a type the
// table lacks falls back to "short text". The result may point into a string of
// FieldSpec::types(), so copy it at once, as describe does.
const char* recordDescription(const std::string& type) {
    if (type == "money")
        return "price, a number";
    for (const auto& [name, description] : FieldSpec::types())
        if (name == type)
            return description.c_str();
    return "short text";
}

} // namespace

std::string fieldText(const FieldSpec& field) {
    std::string text = field.id + ":" + field.type;
    if (field.link)
        text += "\u2192" + *field.link;
    if (!field.options.empty())
        text += "[" + joinTexts(field.options, "|") + "]";
    if (field.managerOnly)
        text += "(manager only)";
    return text;
}

std::string planText(const AppSpec& spec) {
    std::string text = "App: " + spec.name + " \u2014 " + spec.summary + "\nTables:\n";
    for (const TableSpec& table : spec.tables) {
        text += "- " + table.id + " (" + (table.single ? "one record" : "list") + "; " +
                table.access.words() + "): " + table.purpose + "\n";
        // A table without fields gets no "fields:" line at all, rather than an empty one.
        if (!table.fields.empty()) {
            std::vector<std::string> fields;
            for (const FieldSpec& field : table.fields)
                fields.push_back(fieldText(field));
            text += "    fields: " + joinTexts(fields, ", ") + "\n";
        }
    }
    text += "Pages:\n";
    for (const PageSpec& page : spec.pages)
        text += "- " + page.id + (page.manager ? " (manager only)" : "") + ": " + page.purpose + "\n";
    return text;
}

// The block brings its own newline at both ends, so it can be dropped between two parts of a
// prompt, and no pictures leave no blank line behind.
std::string picturesText(const std::vector<PictureNotes>& pictures) {
    if (pictures.empty())
        return "";
    std::vector<std::string> lines;
    for (const PictureNotes& notes : pictures)
        lines.push_back("- " + notes.asText());
    return "\nFrom the user's pictures:\n" + joinTexts(lines, "\n") + "\n";
}

std::string describe(const FieldSpec& field) {
    const std::string description = recordDescription(field.type);
    // The empty check has to come first: a "category" field without options is described by its
    // type, and only one with options gets the section wording below, which leaves the options
    // themselves out.
    if (field.options.empty())
        return "- " + field.id + ": " + description;
    if (field.id == "category")
        return "- " + field.id + ": the section it is under, in their words";
    return "- " + field.id + ": " + description + ", one of: " + joinTexts(field.options, " / ");
}

// An answer of blanks only counts as unanswered and its question is dropped too. Trimming is used
// just for that test, so a kept answer is written with its blanks as given.
std::string answeredText(const std::vector<std::pair<std::string, std::string>>& questionsAndAnswers) {
    std::vector<std::string> lines;
    for (const auto& [question, answer] : questionsAndAnswers)
        if (!trimView(answer).empty())
            lines.push_back("Q: " + question + "\nA: " + answer);
    return joinTexts(lines, "\n");
}

// Narrower than the "form" test in blockTables, which also accepts a single-record table that can
// be added to.
bool isAddableTable(const TableSpec& table) {
    return !table.single && table.access.add;
}

std::vector<std::pair<std::string, std::string>> blockTables(const AppSpec& spec) {
    const auto hasType = [](const TableSpec& t, const char* type) {
        return std::any_of(t.fields.begin(), t.fields.end(),
                           [type](const FieldSpec& f) { return f.type == type; });
    };
    using Test = std::function<bool(const TableSpec&)>;
    // The order here is the order of the result, and one table may pass several tests. For
    // example, a list table that customers may see but not add to, with an image field, is offered
    // under "list" and "gallery" but not under "form".
    const std::vector<std::pair<std::string, Test>> kinds{
        {"list", [](const TableSpec& t) { return !t.single && t.access.see; }},
        {"info", [](const TableSpec& t) { return t.single && t.access.see; }},
        {"form", [](const TableSpec& t) { return t.access.add; }},
        {"gallery", [&](const TableSpec& t) { return !t.single && t.access.see && hasType(t, "image"); }},
        {"testimonials",
         [&](const TableSpec& t) { return !t.single && t.access.see && hasType(t, "longtext"); }},
        {"stay", [](const TableSpec& t) { return t.access.add && t.isStayTable(); }},
        {"timetable",
         [](const TableSpec& t) { return !t.single && t.access.see && SpecQueries::dayField(t) != nullptr; }},
    };
    std::vector<std::pair<std::string, std::string>> offered;
    for (const auto& [kind, test] : kinds) {
        std::vector<std::string> ids;
        for (const TableSpec& table : spec.tables)
            if (test(table))
                ids.push_back(table.id);
        // A kind that no table passes is left out, so callers never get a kind with an empty id
        // list.
        if (!ids.empty())
            offered.emplace_back(kind, joinTexts(ids, ", "));
    }
    return offered;
}

bool wantsNewPage(const AppSpec& spec, std::string_view request) {
    // The verb must come before "page" with no full stop between them, so "Add a price. The page
    // is slow" does not match. The pattern has lower-case words only and relies on the request
    // being lower-cased first.
    static const QRegularExpression newPage(
        QStringLiteral("\\b(add|create|make|new|another)\\b[^.]*\\bpage\\b"));
    const QString lower = qOf(request).toLower();
    if (!newPage.match(lower).hasMatch())
        return false;
    // Naming a page the app already has means the request is about that page: with a page titled
    // "Menu", "add a photo to the menu page" matches the pattern but still gives false.
    for (const PageSpec& page : spec.pages)
        if (lower.contains(qOf(page.title).toLower() + QStringLiteral(" page")))
            return false;
    return true;
}

std::vector<Block> pageBlocks(const AppSpec& spec, std::string_view pageId, const Json& blocks) {
    std::vector<Block> read;
    // Entries that Block::fromJson cannot read are skipped, and an answer that is not a list
    // leaves no blocks, which empties the page in the copy below.
    if (blocks.is_array())
        for (const Json& entry : blocks)
            if (std::optional<Block> block = Block::fromJson(entry))
                read.push_back(std::move(*block));
    // Works on a copy, so the caller's spec keeps its old blocks and has to be given the result to
    // change. The page is looked up again after clean, and an unknown id gives an empty list.
    AppSpec changed = spec;
    for (PageSpec& page : changed.pages)
        if (page.id == pageId)
            page.blocks = read;
    changed.clean();
    const PageSpec* page = changed.page(pageId);
    return page ? page->blocks : std::vector<Block>{};
}

AppSpec planSpec(const Json& answer, const Features& features, const std::vector<PictureNotes>& pictures,
                 std::string_view style) {
    // One picture sets the look. The first website or logo wins even when it has no accent; only
    // when there is neither does the first picture with an accent count. With a photo that has an
    // accent followed by a logo that has none, the logo is chosen and the theme stays empty.
    const PictureNotes* reference = nullptr;
    for (const PictureNotes& notes : pictures)
        if (!reference && (notes.kind == "website" || notes.kind == "logo"))
            reference = &notes;
    for (const PictureNotes& notes : pictures)
        if (!reference && notes.accent)
            reference = &notes;
    std::optional<std::string> pictureStyle;
    // Only a website picture can set the style; a logo lends at most its accent. Darkness is
    // tested before the font, so a dark site with a serif font gives "midnight", not "editorial".
    if (reference && reference->kind == "website") {
        if (reference->dark)
            pictureStyle = "midnight";
        else if (reference->font == "serif")
            pictureStyle = "editorial";
        else if (reference->font == "rounded")
            pictureStyle = "cafe";
    }
    // An answer that is not an object is treated as an empty plan. The features, theme and site
    // set below replace whatever the answer held under those keys; its other keys go on to
    // AppSpec::fromJson as they are.
    Json plan = answer.is_object() ? answer : Json::object();
    plan["features"] = features.toJson();
    // Without the website part the plan keeps no pages, even if the answer listed some.
    if (!features.website)
        plan["pages"] = Json::array();
    plan["theme"] = reference && reference->accent ? *reference->accent : std::string();
    Json site = Json::object();
    // A style read from a picture goes before the one passed in.
    site["style"] = pictureStyle.value_or(std::string(style));
    // The tagline sits at the top of the answer but belongs to the site, so it is carried over.
    // The null test comes first because indexing with [] would add a missing key to the plan.
    if (!at(plan, "tagline").is_null())
        site["tagline"] = renderedText(plan["tagline"]);
    plan["site"] = std::move(site);
    return AppSpec::fromJson(plan);
}

std::string clean(const Json& value) {
    const std::string text = collapseSpaces(renderedText(value));
    // The first 80 code units as they fall, a blank at the cut included; never half a surrogate pair.
    std::size_t used = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        const utf8::Point point = utf8::decode(text, end);
        // The limit counts UTF-16 units while end counts bytes. After 79 plain letters an emoji
        // brings the count to 81, so the loop stops with end still at 79 and the emoji is left out
        // whole.
        used += point.code > 0xFFFF ? 2 : 1;
        if (used > 80)
            break;
        end += point.size;
    }
    return text.substr(0, end);
}

std::vector<std::string> ideas(std::string_view text) {
    // Compiled on the first call and kept for later ones. Keys come back in table order, not in
    // the order the text mentions them, and each at most once. Most patterns also match inside
    // longer words, so "book" finds "booking", while "menu" must stand as a word of its own.
    static const std::vector<std::pair<const char*, QRegularExpression>> patterns = [] {
        const std::pair<const char*, const char*> table[] = {
            {"faq", "faq|frequently|questions"},
            {"reviews", "review|testimonial|feedback|rating"},
            {"gallery", "gallery|photos? of|pictures"},
            {"contact", "contact|enquir|inquir"},
            {"booking", "book|reserv|appointment"},
            {"staff", "staff|team|employee|user management|roles"},
            {"menu", "\\bmenu\\b"},
            {"hours", "opening|hours|closed days"},
            {"news", "news|announcement|blog"},
            {"newsletter", "newsletter|mailing"},
            {"vouchers", "voucher|gift card"},
            {"loyalty", "loyalty|points|rewards"},
            {"customers", "customer list|crm|client records"},
            {"dashboard", "dashboard|reports|analytics"},
        };
        std::vector<std::pair<const char*, QRegularExpression>> compiled;
        for (const auto& [key, pattern] : table)
            compiled.emplace_back(key, QRegularExpression(QString::fromUtf8(pattern),
                                                          QRegularExpression::CaseInsensitiveOption));
        return compiled;
    }();
    const QString subject = qOf(text);
    std::vector<std::string> keys;
    for (const auto& [key, pattern] : patterns)
        if (pattern.match(subject).hasMatch())
            keys.emplace_back(key);
    return keys;
}

// Texts under two UTF-16 units and texts already listed, ignoring case, are dropped without a sign
// to the caller. The first spelling listed is the one that stays.
void add(std::vector<std::string>& features, const Json& feature, bool fromCatalogue) {
    const std::string text = clean(feature);
    if (utf16Length(text) < 2)
        return;
    const QString lower = qOf(text).toLower();
    for (const std::string& listed : features)
        if (qOf(listed).toLower() == lower)
            return;
    std::vector<std::string> touched = ideas(text);
    // Booking alone never makes a catalogue feature a repeat: one that touches only booking is
    // left with no ideas here and skips the cover test.
    std::erase(touched, "booking");
    if (fromCatalogue && !touched.empty()) {
        for (const std::string& listed : features) {
            const std::vector<std::string> own = ideas(listed);
            // A single listed feature must cover every idea of the new one. With "Photo gallery"
            // listed, "Gallery with reviews" touches reviews and gallery, is covered only for
            // gallery, and is therefore added.
            const bool covers = std::all_of(touched.begin(), touched.end(), [&](const std::string& idea) {
                return std::find(own.begin(), own.end(), idea) != own.end();
            });
            if (covers)
                return;
        }
    }
    features.push_back(text);
}

std::vector<std::string> fontFamilies(std::string_view headingStack, std::string_view bodyStack) {
    std::vector<std::string> families;
    for (const std::string_view stack : {headingStack, bodyStack}) {
        // A stack without a comma is taken whole, since substr accepts npos as a length. Quotes go
        // before the trim, so "Open Sans", serif gives Open Sans, and the same family in both
        // stacks is listed once.
        std::string first(stack.substr(0, stack.find(',')));
        std::erase(first, '"');
        first = trimText(first);
        if (std::find(families.begin(), families.end(), first) == families.end())
            families.push_back(first);
    }
    return families;
}

} // namespace harlune::AppBuilder
