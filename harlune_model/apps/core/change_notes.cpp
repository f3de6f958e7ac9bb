/*
 * Compares two specs of an app and tells the differences as sentences for a reader.
 * describeChanges goes through name, look, site texts, switches, tables and pages in that fixed
 * order, and each step adds to one shared ChangeNotes, which drops repeats and hands the list over
 * at the end. Tables, fields and pages are matched by id, so a new title or label reads as a
 * change to the same thing rather than as a removal and an addition.
 */
#include "harlune_model/apps/core/change_notes.h"

#include "harlune_model/apps/app_core.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/design_choice.h"
#include "harlune_model/apps/spec_text.h"
#include "platform/json/json.h"

#include <algorithm>
#include <array>

namespace harlune {

namespace {

const std::string noteOpenQuote = "\u201C";
const std::string noteCloseQuote = "\u201D";

std::string inQuotes(std::string_view text) {
    return noteOpenQuote + std::string(text) + noteCloseQuote;
}

// A list of notes never says the same sentence twice.
class ChangeNotes {
public:
    void add(std::string note) {
        if (std::find(_notes.begin(), _notes.end(), note) == _notes.end())
            _notes.push_back(std::move(note));
    }
    // Moves the list out, so it is called once, after the last note.
    std::vector<std::string> take() { return std::move(_notes); }

private:
    std::vector<std::string> _notes;
};

// A missing key and an empty text read the same, so going from one to the other is not a change.
std::string siteTextOf(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    return value ? *value : std::string();
}

struct NamedSiteText {
    const char* key;
    // Read straight after "Updated the " or inside a joined list, so these are lower-case and
    // carry no article.
    const char* words;
    bool withValue; // named together with the new value
};

// The site texts the notes name, in the order they are named.
constexpr std::array<NamedSiteText, 15> namedSiteTexts{{
    {"tagline", "slogan", false},
    {"about", "about text", false},
    {"logo", "logo", false},
    {"hero", "cover photo", false},
    {"address", "address", true},
    {"phone", "phone number", true},
    {"email", "email address", true},
    {"footer", "footer", false},
    {"currency", "currency", true},
    {"booking_minutes", "booking length", false},
    {"delivery_fee", "delivery fee", true},
    {"min_order", "minimum order", true},
    {"hero_height", "cover photo\u2019s height", false},
    {"hero_focus", "part of the cover photo that shows", false},
    {"hero_shade", "shade under the cover\u2019s words", false},
}};

// Names all the design settings now in force, not just those that differ from before. If no
// setting yields a part, the note says the design is back to its own settings.
std::string designNote(const AppSpec& after) {
    const std::string* setting = after.siteValue("design");
    const DesignChoice design =
        DesignChoice::parse(setting ? std::optional<std::string_view>(*setting) : std::nullopt);
    std::vector<std::string> parts;
    if (!design.mode.empty())
        parts.push_back(design.mode + " mode");
    if (!design.corners.empty())
        parts.push_back(design.corners + " corners");
    if (!design.density.empty())
        parts.push_back(design.density + " spacing");
    if (const FontPair* fonts = FontPair::byId(design.fonts))
        parts.push_back("fonts " + fonts->name);
    if (parts.empty())
        return "Back to the design\u2019s own settings.";
    return "Design: " + joinTexts(parts, ", ") + ".";
}

// Items follow the order of the table above. A new logo and a delivery fee of 3 give: Updated the
// logo and delivery fee to “3”. An emptied fee is marked "(removed)", but a text without withValue
// is only named, whether it was set, altered or emptied.
std::string siteTextsNote(const AppSpec& before, const AppSpec& after) {
    std::vector<std::string> items;
    for (const NamedSiteText& text : namedSiteTexts) {
        const std::string value = siteTextOf(after, text.key);
        if (value == siteTextOf(before, text.key))
            continue;
        if (!text.withValue)
            items.emplace_back(text.words);
        else if (value.empty())
            items.push_back(std::string(text.words) + " (removed)");
        else
            items.push_back(std::string(text.words) + " to " + inQuotes(value));
    }
    return items.empty() ? std::string() : "Updated the " + joinAnd(items) + ".";
}

void siteSwitchNotes(const AppSpec& before, const AppSpec& after, ChangeNotes& notes) {
    if (const std::string qr = siteTextOf(after, "table_qr"); qr != siteTextOf(before, "table_qr"))
        notes.add(qr == "yes"
                      ? "Guests can order from their table by scanning its QR code (print the codes from "
                        "Tables \u2192 QR studio)."
                      : "Ordering from the table by QR code is off.");
    // Three outcomes: "yes" allows card or paying on collection, "only" means card alone, and any
    // other value, an empty one included, reads as off.
    if (const std::string pay = siteTextOf(after, "pay_online"); pay != siteTextOf(before, "pay_online"))
        notes.add(pay == "yes"    ? "Customers can pay for orders by card, or when they collect."
                  : pay == "only" ? "Customers pay for orders by card."
                                  : "Card payments for orders are off.");
}

// Options count as one text joined by "|" (so ["a|b"] and ["a", "b"] are the same); equal lists need no
// joining.
bool sameOptions(const std::vector<std::string>& old, const std::vector<std::string>& now) {
    return old == now || joinTexts(old, "|") == joinTexts(now, "|");
}

// The id is not compared, because keptTableNote has already paired the two fields by it.
bool fieldChanged(const FieldSpec& old, const FieldSpec& now) {
    return old.label != now.label || old.type != now.type || old.required != now.required ||
           !sameOptions(old.options, now.options) || old.managerOnly != now.managerOnly;
}

std::string fieldLabelsOf(const std::vector<FieldSpec>& fields) {
    std::vector<std::string> labels;
    for (const FieldSpec& field : fields)
        labels.push_back(field.label);
    return joinTexts(labels, ", ");
}

// Moving a field within the table gives no note, as fields are found by id and not by place. A
// field whose id changed shows up twice, as one added and one hidden.
std::string keptTableNote(const TableSpec& old, const TableSpec& now) {
    std::vector<std::string> added, changed, hidden;
    for (const FieldSpec& field : now.fields) {
        const FieldSpec* earlier = old.fieldNamed(field.id);
        if (!earlier)
            added.push_back(field.label);
        else if (fieldChanged(*earlier, field))
            changed.push_back(field.label);
    }
    for (const FieldSpec& field : old.fields)
        if (!now.fieldNamed(field.id))
            hidden.push_back(field.label);

    std::vector<std::string> parts;
    if (!added.empty())
        parts.push_back("added " + joinAnd(added));
    if (!changed.empty())
        parts.push_back("changed " + joinAnd(changed));
    if (!hidden.empty())
        parts.push_back("hid " + joinAnd(hidden) + " (the data is kept)");
    if (now.title != old.title)
        parts.push_back("renamed it " + inQuotes(now.title));
    if (now.access != old.access)
        parts.push_back("customers: " + lowerAscii(now.access.words()));
    // The sentence opens with the old title so that a rename makes sense to the reader: Menu:
    // added Price; renamed it “Dishes”. An empty result means nothing worth telling changed, and
    // the caller must check for it, since ChangeNotes::add would store an empty note.
    return parts.empty() ? std::string() : old.title + ": " + joinTexts(parts, "; ") + ".";
}

void tableNotes(const AppSpec& before, const AppSpec& after, ChangeNotes& notes) {
    for (const TableSpec& table : after.tables) {
        if (const TableSpec* old = before.table(table.id)) {
            if (std::string note = keptTableNote(*old, table); !note.empty())
                notes.add(std::move(note));
        } else {
            notes.add("Added " + inQuotes(table.title) + " (" + fieldLabelsOf(table.fields) + ").");
        }
    }
    // Tables that are gone come after all kept and added ones, because they can only be found by
    // walking the earlier spec.
    for (const TableSpec& table : before.tables)
        if (!after.table(table.id))
            notes.add("Took " + inQuotes(table.title) + " off (its records are kept).");
}

bool identicalBlocks(const std::vector<Block>& a, const std::vector<Block>& b) {
    // With both end iterators given, std::equal also returns false for lists of different length
    // instead of reading past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Block& x, const Block& y) { return identical(x.map, y.map); });
}

// Whether the pages write the same text; only pages that may differ are written out to compare.
bool samePageText(const PageSpec& old, const PageSpec& now) {
    // Each block writes as one element of the page's list, so the counts show in the text.
    if (old.blocks.size() != now.blocks.size())
        return false;
    // A quick way to say yes only. If it fails, the pages may still write the same text, so the
    // comparison of the written JSON below has the last word.
    if (old.id == now.id && old.title == now.title && old.purpose == now.purpose &&
        old.manager == now.manager && identicalBlocks(old.blocks, now.blocks))
        return true;
    return platform::dumpJson(old.toJson()) == platform::dumpJson(now.toJson());
}

void pageNotes(const AppSpec& before, const AppSpec& after, ChangeNotes& notes) {
    for (const PageSpec& page : after.pages) {
        // At most one note per page: a renamed page whose blocks changed as well is reported only
        // as renamed.
        const PageSpec* old = before.page(page.id);
        if (!old)
            notes.add("Added the page " + inQuotes(page.title) + ".");
        else if (old->title != page.title)
            notes.add("Renamed the page " + inQuotes(old->title) + " to " + inQuotes(page.title) + ".");
        else if (!samePageText(*old, page))
            notes.add("Changed the page " + inQuotes(page.title) + ".");
    }
    for (const PageSpec& page : before.pages)
        if (!after.page(page.id))
            notes.add("Removed the page " + inQuotes(page.title) + ".");
}

} // namespace

// No comma goes before "and": three items give "a, b and c", two give "a and b".
std::string joinAnd(const std::vector<std::string>& items) {
    // Needed before the code below, since end() - 1 and back() are not valid on an empty list.
    if (items.empty())
        return {};
    if (items.size() == 1)
        return items.front();
    const std::vector<std::string> head(items.begin(), items.end() - 1);
    return joinTexts(head, ", ") + " and " + items.back();
}

std::vector<std::string> describeChanges(const AppSpec& before, const AppSpec& after) {
    ChangeNotes notes;
    if (after.name != before.name)
        notes.add("Renamed it to " + inQuotes(after.name) + ".");
    // Compares the result of style(), not the stored site text, so a stored value that leaves
    // style() the same gives no note.
    if (const std::string style = after.style(); style != before.style()) {
        const SiteStyle& preset = SiteStyle::byId(style);
        notes.add("New look: " + preset.name + " (" + preset.about + ")");
    }
    if (siteTextOf(after, "design") != siteTextOf(before, "design"))
        notes.add(designNote(after));
    // An empty theme means the app has no colour of its own and takes that of its style, hence the
    // separate wording.
    if (after.theme != before.theme)
        notes.add(after.theme.empty() ? "Uses the style\u2019s own colour now."
                                      : "New main colour " + after.theme + ".");
    if (std::string note = siteTextsNote(before, after); !note.empty())
        notes.add(std::move(note));
    siteSwitchNotes(before, after, notes);
    tableNotes(before, after, notes);
    pageNotes(before, after, notes);
    return notes.take();
}

} // namespace harlune
