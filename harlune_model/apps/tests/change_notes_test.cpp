/*
 * Compares two versions of an AppSpec and checks the sentences describeChanges writes for the
 * app's owner. Each case starts from the same pizza place, edits a copy through small lookup
 * helpers and expects exact notes in exact order. The cases show which edits are told, which stay
 * silent and which are gathered into one sentence. Later tests cover empty settings, the order of
 * all kinds of notes together, repeated sentences and specs that were stored and read back.
 * joinAnd, which forms lists in words, is tested first.
 */
#include "harlune_model/apps/core/change_notes.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/templates/app_template.h"

#include <gtest/gtest.h>

#include <functional>

using namespace harlune;

namespace change_notes_test {

// A small pizza place: a menu customers see, orders they add, three pages.
AppSpec pizzaPlace() {
    // Several cases depend on details here. The style is "modern", the one a missing setting
    // stands for, and there is no theme, design, table_qr or pay_online, so setting one of these
    // is a change from nothing.
    return AppSpec::fromJson(Json::parse(R"({"name":"Bella","summary":"Pizza place",
      "site":{"style":"modern","phone":"020 7946 0000","email":"hi@bella.example","tagline":"Hot pizza"},
      "tables":[
        {"id":"menu","title":"Menu","access":"see","fields":[
          {"id":"name","label":"Name","type":"text","required":true},
          {"id":"price","label":"Price","type":"money"},
          {"id":"size","label":"Size","type":"choice","options":["Small","Large"]}]},
        {"id":"orders","title":"Orders","access":"add","fields":[
          {"id":"customer","label":"Customer","required":true},
          {"id":"phone","label":"Phone","type":"phone"},
          {"id":"address","label":"Address"},
          {"id":"items","label":"Items","type":"links","link":"menu","qty":true},
          {"id":"status","label":"Status","type":"choice","options":["New","Done"],"manager_only":true}]}],
      "pages":[
        {"id":"home","title":"Home","blocks":[{"type":"hero","title":"Bella"}]},
        {"id":"menu","title":"Menu","blocks":[{"type":"list","table":"menu"}]},
        {"id":"order","title":"Order","blocks":[{"type":"form","table":"orders"}]}]})"));
}

// Returns a reference into the spec, so callers edit the table in place. It is valid only until
// the tables vector grows or loses elements; look the table up again after that. An unknown id
// throws, so a misspelt id in a test cannot pass for an edit without notes.
TableSpec& tableOf(AppSpec& spec, std::string_view id) {
    for (TableSpec& table : spec.tables)
        if (table.id == id)
            return table;
    throw std::logic_error("no table " + std::string(id));
}

// Throws for an unknown table as well as an unknown field, and the reference likewise lasts only
// while the field list keeps its elements in place.
FieldSpec& fieldOf(AppSpec& spec, std::string_view table, std::string_view id) {
    for (FieldSpec& field : tableOf(spec, table).fields)
        if (field.id == id)
            return field;
    throw std::logic_error("no field " + std::string(id));
}

PageSpec& pageOf(AppSpec& spec, std::string_view id) {
    for (PageSpec& page : spec.pages)
        if (page.id == id)
            return page;
    throw std::logic_error("no page " + std::string(id));
}

// The table must exist, or tableOf throws, but an unknown field id removes nothing and raises no
// error.
void eraseField(AppSpec& spec, std::string_view table, std::string_view id) {
    std::erase_if(tableOf(spec, table).fields, [id](const FieldSpec& field) { return field.id == id; });
}

// Sets just the id and label; everything else keeps the defaults of FieldSpec.
FieldSpec newField(std::string id, std::string label) {
    FieldSpec field;
    field.id = std::move(id);
    field.label = std::move(label);
    return field;
}

// One edit and the notes it must produce. The change works on a fresh copy of the pizza place, the
// order of the notes matters, and an empty list means that the owner is told nothing.
struct ChangeCase {
    const char* name;
    std::function<void(AppSpec&)> change;
    std::vector<std::string> notes;
};

} // namespace change_notes_test

using namespace change_notes_test;

TEST(JoinAnd, JoinsWithCommasAndAFinalAnd) {
    EXPECT_EQ(joinAnd({}), "");
    EXPECT_EQ(joinAnd({"phone"}), "phone");
    EXPECT_EQ(joinAnd({"phone", "email"}), "phone and email");
    EXPECT_EQ(joinAnd({"phone", "email", "logo"}), "phone, email and logo");
    // An empty entry is kept with its comma and not skipped, so callers have to leave out empty
    // words themselves.
    EXPECT_EQ(joinAnd({"a", "", "c", "d"}), "a, , c and d");
}

TEST(DescribeChanges, OneNotePerKindOfChange) {
    // Cases without notes matter as much as the others: they fix which differences the owner does
    // not hear about, such as a new field order or a setting that has no words of its own.
    const std::vector<ChangeCase> cases = {
        {"nothing", [](AppSpec&) {}, {}},
        {"field order only",
         [](AppSpec& s) { std::swap(tableOf(s, "menu").fields[0], tableOf(s, "menu").fields[2]); },
         {}},
        {"name then style",
         [](AppSpec& s) {
             // Both edits get their own sentence, the name first. The look is described by the
             // title and description of the style, not by its id "elegant".
             s.name = "Bella Napoli";
             putSiteValue(s.site, "style", "elegant");
         },
         {"Renamed it to “Bella Napoli”.",
          "New look: Elegant (Refined serif headings on warm ivory, fine lines and a gold accent.)"}},
        {"style set to the one a missing setting means",
         [](AppSpec& s) { putSiteValue(s.site, "style", {}); },
         {}},
        {"design parts",
         [](AppSpec& s) {
             // The parts are written here as fonts, density, corners, mode, but the note tells
             // them as mode, corners, spacing, fonts. Its order is fixed and does not follow the
             // stored text.
             putSiteValue(s.site, "design", "fonts=luxe;density=airy;corners=round;mode=dark");
         },
         {"Design: dark mode, round corners, airy spacing, fonts Cormorant Garamond + Jost."}},
        {"design fonts only",
         [](AppSpec& s) { putSiteValue(s.site, "design", "fonts=clean"); },
         {"Design: fonts Inter."}},
        {"design without a known part",
         [](AppSpec& s) { putSiteValue(s.site, "design", "mode=neon"); },
         {"Back to the design’s own settings."}},
        {"main colour", [](AppSpec& s) { s.theme = "#C9A227"; }, {"New main colour #C9A227."}},
        {"phone changed, email removed",
         [](AppSpec& s) {
             // Changes to contact details share one sentence. An empty value removes the email
             // address, which the note marks as "(removed)", while the new phone number is quoted.
             putSiteValue(s.site, "phone", "0161 496 0000");
             putSiteValue(s.site, "email", {});
         },
         {"Updated the phone number to “0161 496 0000” and email address (removed)."}},
        {"site texts named by their words, in table order",
         [](AppSpec& s) {
             // The settings are put in a mixed order to show that the note uses its own. Only the
             // currency is quoted with its value; the slogan, about text and cover settings are
             // just named.
             putSiteValue(s.site, "hero_shade", "dark");
             putSiteValue(s.site, "tagline", "Hotter pizza");
             putSiteValue(s.site, "currency", "EUR");
             putSiteValue(s.site, "hero_height", "tall");
             putSiteValue(s.site, "about", "Since 1990");
         },
         {"Updated the slogan, about text, currency to “EUR”, cover photo’s height and shade under the "
          "cover’s words."}},
        {"a site setting the notes do not name",
         [](AppSpec& s) { putSiteValue(s.site, "lat", "51.500000"); },
         {}},
        {"table QR on",
         [](AppSpec& s) { putSiteValue(s.site, "table_qr", "yes"); },
         {"Guests can order from their table by scanning its QR code (print the codes from Tables → QR "
          "studio)."}},
        {"table QR set to something else",
         [](AppSpec& s) { putSiteValue(s.site, "table_qr", "no"); },
         {"Ordering from the table by QR code is off."}},
        {"card or on collection",
         [](AppSpec& s) { putSiteValue(s.site, "pay_online", "yes"); },
         {"Customers can pay for orders by card, or when they collect."}},
        {"card only",
         [](AppSpec& s) { putSiteValue(s.site, "pay_online", "only"); },
         {"Customers pay for orders by card."}},
        {"card payments off",
         [](AppSpec& s) { putSiteValue(s.site, "pay_online", "no"); },
         {"Card payments for orders are off."}},
        {"new table",
         [](AppSpec& s) {
             // A new table is introduced by its title and the labels of its fields, not by their
             // ids.
             TableSpec reviews;
             reviews.id = "reviews";
             reviews.title = "Reviews";
             reviews.fields = {newField("who", "Name"), newField("stars", "Stars")};
             s.tables.push_back(reviews);
         },
         {"Added “Reviews” (Name, Stars)."}},
        {"kept table gains one field and loses two",
         [](AppSpec& s) {
             // All changes to one table form a single note: what was added comes first although
             // the removals are made first here. Removed fields are called hidden because their
             // data stays.
             eraseField(s, "orders", "phone");
             eraseField(s, "orders", "address");
             tableOf(s, "orders").fields.push_back(newField("notes", "Notes"));
         },
         {"Orders: added Notes; hid Phone and Address (the data is kept)."}},
        {"field changes that show",
         [](AppSpec& s) {
             // The edits jump between the tables, yet each table gets one note with its fields in
             // their own order. A field with a new label appears under that label, so "Name" is
             // told as "Dish".
             fieldOf(s, "menu", "name").label = "Dish";
             fieldOf(s, "menu", "price").type = "number";
             fieldOf(s, "orders", "phone").required = true;
             fieldOf(s, "menu", "size").options = {"Small", "Medium", "Large"};
             fieldOf(s, "orders", "status").managerOnly = false;
         },
         {"Menu: changed Dish, Price and Size.", "Orders: changed Phone and Status."}},
        {"field changes that do not show",
         [](AppSpec& s) {
             // Joined by bars, the single option "Small|Large" reads the same as the two options
             // before it, and no change is told. Changes to link, qty and when are silent too.
             fieldOf(s, "menu", "size").options = {"Small|Large"};
             fieldOf(s, "orders", "items").link = "orders";
             fieldOf(s, "orders", "items").qty = false;
             fieldOf(s, "orders", "address").when = ShowWhen{"customer", {"Yes"}};
         },
         {}},
        {"table renamed and closed to customers",
         [](AppSpec& s) {
             // The note opens with the old title, which the owner knows, and gives the new one
             // inside. An Access with default values lets customers neither see nor add, which
             // reads "manager only".
             tableOf(s, "orders").title = "Pre-orders";
             tableOf(s, "orders").access = Access{};
         },
         {"Orders: renamed it “Pre-orders”; customers: manager only."}},
        {"every access in words",
         [](AppSpec& s) {
             // The first value of Access is seeing and the second adding, so {false, true} is told
             // as "can add (not see)". Menu comes first in the notes because it is first in the
             // spec, although orders is edited first.
             tableOf(s, "orders").access = Access{true, true};
             tableOf(s, "menu").access = Access{false, true};
         },
         {"Menu: customers: customers can add (not see).", "Orders: customers: customers can see and add."}},
        {"table taken off",
         [](AppSpec& s) { std::erase_if(s.tables, [](auto& t) { return t.id == "menu"; }); },
         {"Took “Menu” off (its records are kept)."}},
        {"page added",
         [](AppSpec& s) {
             // The new page is told by its title alone; its id does not appear.
             PageSpec about;
             about.id = "about";
             about.title = "About us";
             s.pages.push_back(about);
         },
         {"Added the page “About us”."}},
        {"page content changed",
         [](AppSpec& s) { pageOf(s, "home").purpose = "The welcome"; },
         {"Changed the page “Home”."}},
        {"page renamed and changed",
         [](AppSpec& s) {
             // The blocks are cleared as well, but the rename is the only note: a page with a new
             // title gets no second sentence about its content.
             pageOf(s, "menu").title = "Our food";
             pageOf(s, "menu").blocks.clear();
         },
         {"Renamed the page “Menu” to “Our food”."}},
        {"page removed",
         [](AppSpec& s) { std::erase_if(s.pages, [](auto& p) { return p.id == "order"; }); },
         {"Removed the page “Order”."}},
    };
    const AppSpec before = pizzaPlace();
    for (const ChangeCase& c : cases) {
        // A new copy for each case keeps one edit from reaching the next, and before stays the
        // same for all of them.
        AppSpec after = before;
        c.change(after);
        EXPECT_EQ(describeChanges(before, after), c.notes) << c.name;
    }
}

TEST(DescribeChanges, MissingAndEmptySiteValuesAreTheSame) {
    AppSpec before = pizzaPlace();
    AppSpec after = before;
    // Covers both directions: footer and pay_online go from empty to missing, table_qr from
    // missing to empty. Were these taken as changes, table_qr would bring the note that ordering
    // by QR code is off.
    putSiteValue(before.site, "footer", "");
    putSiteValue(before.site, "pay_online", "");
    putSiteValue(after.site, "table_qr", "");
    EXPECT_EQ(describeChanges(before, after), std::vector<std::string>{});
}

TEST(DescribeChanges, ColourClearedUsesTheStyles) {
    AppSpec before = pizzaPlace();
    // The second spec has no theme, so the colour goes from set to empty, which is told as a
    // return to the style's colour and not as a new one.
    before.theme = "#112233";
    EXPECT_EQ(describeChanges(before, pizzaPlace()),
              std::vector<std::string>{"Uses the style’s own colour now."});
}

TEST(DescribeChanges, EveryKindOfNoteInItsPlace) {
    const AppSpec before = pizzaPlace();
    AppSpec after = before;
    // Made in the reverse of the order the notes come in.
    std::erase_if(after.pages, [](auto& p) { return p.id == "order"; });
    PageSpec offers;
    offers.id = "offers";
    offers.title = "Offers";
    // Placing the page at the front moves the others along by one. Matching pages by position
    // would then report wrong changes, so this also checks that they are matched by id; the staff
    // table below does the same for tables.
    after.pages.insert(after.pages.begin(), offers);
    pageOf(after, "home").title = "Welcome";
    // Removing the menu leaves the items field of orders linked to a table that is gone. No extra
    // note is expected for that.
    std::erase_if(after.tables, [](auto& t) { return t.id == "menu"; });
    tableOf(after, "orders").title = "Orders now";
    TableSpec staff;
    staff.id = "staff";
    staff.title = "Staff";
    staff.fields = {newField("name", "Name")};
    after.tables.insert(after.tables.begin(), staff);
    putSiteValue(after.site, "pay_online", "only");
    putSiteValue(after.site, "table_qr", "yes");
    putSiteValue(after.site, "min_order", "10");
    putSiteValue(after.site, "logo", "/files/logo.png");
    after.theme = "#123456";
    putSiteValue(after.site, "design", "mode=light");
    putSiteValue(after.site, "style", "cafe");
    after.name = "Bella Café";

    // The order is name, look, design, colour, site settings, QR ordering, card payments, then
    // tables and finally pages. Within tables and pages, additions come first, then changes, then
    // removals. The table_qr and pay_online settings have sentences of their own and so are not
    // named in the "Updated" note.
    EXPECT_EQ(
        describeChanges(before, after),
        (std::vector<std::string>{
            "Renamed it to “Bella Café”.",
            "New look: Cosy café (Toasted cream and coffee brown, soft rounded shapes and a friendly serif.)",
            "Design: light mode.",
            "New main colour #123456.",
            "Updated the logo and minimum order to “10”.",
            "Guests can order from their table by scanning its QR code (print the codes from Tables → QR "
            "studio).",
            "Customers pay for orders by card.",
            "Added “Staff” (Name).",
            "Orders: renamed it “Orders now”.",
            "Took “Menu” off (its records are kept).",
            "Added the page “Offers”.",
            "Renamed the page “Home” to “Welcome”.",
            "Removed the page “Order”.",
        }));
}

TEST(DescribeChanges, TheSameSentenceOnlyOnce) {
    const AppSpec before = pizzaPlace();
    AppSpec after = before;
    // Two new tables that read the same to the owner.
    for (const char* id : {"reviews", "reviews_2"}) {
        // The two tables have different ids but the same title and field label, so both produce
        // the same sentence. It must appear once.
        TableSpec reviews;
        reviews.id = id;
        reviews.title = "Reviews";
        reviews.fields = {newField("stars", "Stars")};
        after.tables.push_back(reviews);
    }
    EXPECT_EQ(describeChanges(before, after), std::vector<std::string>{"Added “Reviews” (Stars)."});
}

// A stored layout read back shows the owner no change: every template, written and read again.
TEST(DescribeChanges, NothingWhenAStoredSpecIsReadBack) {
    for (const AppTemplate& app : appTemplates()) {
        // The plan is read into a spec first, so the comparison is between that spec and its own
        // stored form. Values that reading normalises in the plan therefore cannot show up as
        // changes, and a note here means that toJson and fromJson do not agree on something the
        // owner would see.
        const AppSpec spec = AppSpec::fromJson(app.plan);
        EXPECT_EQ(describeChanges(spec, AppSpec::fromJson(spec.toJson())), std::vector<std::string>{})
            << app.id;
    }
}
