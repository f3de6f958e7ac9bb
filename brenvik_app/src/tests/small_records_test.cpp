/*
 * Exercises small value types and text functions without files or asynchronous calls: equality and
 * hashing of places, roles and dates, labels in two languages, sentences with values filled in,
 * and the search for a JSON object in free text. Roles and places are tied together, because a
 * place made from a role must carry the same id and the role's English label. The search tests go
 * from ordinary answers to deeply nested ones, where nesting depth and running time are bounded.
 */
#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/src/json_object_in.h"
#include "brenvik_app/src/saved_place.h"
#include "brenvik_app/src/value_identity.h"
#include "brenvik_app/src/wording.h"

#include <QElapsedTimer>
#include <QSet>

#include <gtest/gtest.h>

using namespace brenvik;

TEST(ValueIdentity, PlacesRolesAndDates) {
    SavedPlace a{"business", "Cafe", QString("t1"), QString("s1")};
    // Differs from the first place by one accent in the label, which is enough to make them
    // unequal. The third equals the first, so the set ends up with two.
    SavedPlace b{"business", "Café", QString("t1"), QString("s1")};
    SavedPlace c{"business", "Cafe", QString("t1"), QString("s1")};
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(QSet<SavedPlace>({a, b, c}).size(), 2);
    // An empty object reads as the customer place. Written back, it has side and label but no
    // tenant or section key.
    EXPECT_EQ(SavedPlace::fromJson(Json::object()).id(), "customer");
    EXPECT_EQ(SavedPlace::fromJson(Json::object()).toJson(),
              Json::parse(R"({"side":"customer","label":""})"));
    EXPECT_EQ(AppRole().id(), "customer");
    Workspace cafe;
    cafe.id = "w";
    cafe.name = "x";
    Workspace renamed = cafe;
    renamed.name = "y";
    // Roles compare without the workspace's name, so renaming a business keeps its role equal. A
    // place differs here: its label counts.
    EXPECT_EQ(AppRole({cafe, std::nullopt}), AppRole({renamed, std::nullopt}));
    EXPECT_EQ(JalaliDate({1403, 5, 9}).toString(), "1403/5/9");
    // Equal values must hash equally, or lookups in QSet and QHash would miss them.
    EXPECT_EQ(qHash(JalaliDate{1403, 5, 9}), qHash(JalaliDate{1403, 5, 9}));
    // A whole coordinate keeps one decimal: 51 prints as "51.0".
    EXPECT_EQ(Spot({51, -0.1275, "You are here"}).toString(), "51.0,-0.1275,You are here");
}

namespace {

Workspace workspaceOf(const QString& id, const QString& name, const QString& role) {
    Workspace workspace;
    workspace.id = id;
    workspace.name = name;
    workspace.role = role;
    return workspace;
}

} // namespace

TEST(AppRoleLabels, EnglishAndPersianNames) {
    struct Case {
        const char* name;
        QString role;
        std::optional<QString> section;
        QString id;
        QString english;
        QString persian;
    };
    // A section decides the label before the role does: the driver row has the role owner but
    // shows Driver. Without a section the role is named, and an unknown one is shown unchanged. An
    // empty section still counts as present, so that row ends in "()" and not "(Owner)", although
    // its id "w1:" is the same as with no section.
    const std::vector<Case> cases = {
        {"owner without a section", "owner", std::nullopt, "w1:", "Cafe 7 (Owner)",
         QString::fromUtf8("Cafe 7 (صاحب کسب\u200cوکار)")},
        {"admin", "admin", std::nullopt, "w1:", "Cafe 7 (Admin)", QString::fromUtf8("Cafe 7 (مدیر)")},
        {"member is staff", "member", std::nullopt, "w1:", "Cafe 7 (Staff)",
         QString::fromUtf8("Cafe 7 (کارکنان)")},
        {"viewer", "viewer", std::nullopt, "w1:", "Cafe 7 (Viewer)",
         QString::fromUtf8("Cafe 7 (مشاهده\u200cگر)")},
        {"unknown role kept as it is", "partner", std::nullopt, "w1:", "Cafe 7 (partner)",
         "Cafe 7 (partner)"},
        {"kitchen section", "member", QString("kitchen"), "w1:kitchen", "Cafe 7 (Kitchen)",
         QString::fromUtf8("Cafe 7 (آشپزخانه)")},
        {"counter section", "member", QString("counter"), "w1:counter", "Cafe 7 (Counter)",
         QString::fromUtf8("Cafe 7 (صندوق)")},
        {"waiter section", "member", QString("waiter"), "w1:waiter", "Cafe 7 (Waiter)",
         QString::fromUtf8("Cafe 7 (سالن)")},
        {"driver section", "owner", QString("driver"), "w1:driver", "Cafe 7 (Driver)",
         QString::fromUtf8("Cafe 7 (پیک)")},
        {"manager section", "member", QString("manager"), "w1:manager", "Cafe 7 (Manager)",
         QString::fromUtf8("Cafe 7 (مدیریت)")},
        {"other section capitalised", "member", QString("bar"), "w1:bar", "Cafe 7 (Bar)", "Cafe 7 (Bar)"},
        {"empty section stays empty", "owner", QString(""), "w1:", "Cafe 7 ()", "Cafe 7 ()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppRole role{workspaceOf("w1", "Cafe 7", c.role), c.section};
        EXPECT_EQ(role.id(), c.id);
        // The plain label is the English form, so both calls must agree in every row.
        EXPECT_EQ(role.label(), c.english);
        EXPECT_EQ(role.roleLabel(false), c.english);
        EXPECT_EQ(role.roleLabel(true), c.persian);
        // Only the role's name passes through the digits; the business name keeps its own.
        EXPECT_EQ(role.roleLabel(true, true), c.persian);
    }
    EXPECT_EQ(AppRole().label(), "Customer");
    // The customer role has no Persian name and stays "Customer" even when Persian is asked for.
    EXPECT_EQ(AppRole().roleLabel(true), "Customer");
}

TEST(AppRoleLabels, SavedPlaceFromRole) {
    const SavedPlace customer = SavedPlace::fromRole(AppRole());
    EXPECT_TRUE(customer.isCustomer());
    EXPECT_EQ(customer.id(), "customer");
    EXPECT_EQ(customer.label, "Customer");
    EXPECT_FALSE(customer.tenant.has_value());

    const AppRole kitchen{workspaceOf("w9", "Deli", "member"), QString("kitchen")};
    const SavedPlace place = SavedPlace::fromRole(kitchen);
    EXPECT_EQ(place.side, "business");
    // Matching ids are what let a saved place be found again among the roles.
    EXPECT_EQ(place.id(), kitchen.id());
    EXPECT_EQ(place.label, "Deli (Kitchen)");
    // The raw string needs the j delimiter: the label ends in a parenthesis followed by a quote,
    // which would close a plain raw string early.
    EXPECT_EQ(
        place.toJson(),
        Json::parse(R"j({"side":"business","label":"Deli (Kitchen)","tenant":"w9","section":"kitchen"})j"));
    // With no section the key is left out of the JSON, while the id still ends in its colon.
    const SavedPlace whole = SavedPlace::fromRole(AppRole{workspaceOf("w9", "Deli", "owner"), std::nullopt});
    EXPECT_EQ(whole.toJson(), Json::parse(R"j({"side":"business","label":"Deli (Owner)","tenant":"w9"})j"));
    EXPECT_EQ(whole.id(), "w9:");
}

TEST(Wording, SentencesWithValues) {
    // One guest takes the singular; other counts take the plural.
    EXPECT_EQ(wording::bookingWithGuestsEn("Mon", "19:00", 1), "Mon at 19:00 · 1 guest");
    EXPECT_EQ(wording::bookingWithGuestsEn("Mon", "19:00", 3), "Mon at 19:00 · 3 guests");
    EXPECT_EQ(wording::bookingWithGuestsFa("دوشنبه", "19:00", 4), "دوشنبه ساعت 19:00 ، 4 نفر");
    EXPECT_EQ(wording::timeLeftEn(2, 5), "2h 5m left");
    // Translated only when the kind is "expire" and the number is in digits, which is carried
    // over. The next two lines break one condition each and get the text back unchanged.
    EXPECT_EQ(wording::pointsNoteFa("expire", "No orders for 6 months"), "بدون سفارش در 6 ماه گذشته");
    EXPECT_EQ(wording::pointsNoteFa("earn", "No orders for 6 months"), "No orders for 6 months");
    EXPECT_EQ(wording::pointsNoteFa("expire", "No orders for six months"), "No orders for six months");
    EXPECT_EQ(
        wording::noVisionModel("Brenvik"),
        "None of your downloaded AI models can read pictures. In Brenvik, add a picture once to download one "
        "(Gemma 3).");
}

TEST(JsonObjectIn, FindsTheFirstUsableObject) {
    struct Case {
        const char* name;
        QString answer;
        const char* expected;
    };
    // The scan has to tell text from structure. A brace or escaped quote inside a string does not
    // end the object, whereas the lone quote after the 5 stands outside any object and must not
    // open a string, or the real object would be taken for string content. A malformed candidate
    // such as {oops} is passed over and the search goes on behind it.
    const std::vector<Case> cases = {
        {"fenced block after prose", "Here it is {not this}\n```json\n{\"a\": 1}\n```", R"({"a":1})"},
        {"trailing comma", "{\"a\": [1, 2,], }", R"({"a":[1,2]})"},
        {"brace and escaped quote in a string", R"(x {"note": "a } b \" c", "n": 2} y)",
         R"({"note":"a } b \" c","n":2})"},
        {"first malformed, second valid", "{oops} then {\"ok\": true}", R"({"ok":true})"},
        {"typographic quotes", QString::fromUtf8("{\u201ca\u201d: \u201cb\u201d}"), R"({"a":"b"})"},
        {"nested object is not skipped", "{\"a\": {\"b\": 1}}", R"({"a":{"b":1}})"},
        {"odd quote in the prose before", "a 5\" pizza {\"a\": \"x\\\"}\"}", R"({"a":"x\"}"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonObjectIn(c.answer), Json::parse(c.expected)) << c.name;
}

TEST(JsonObjectIn, NoObjectRaises) {
    // In the second answer the outer brace never closes, and the complete object inside it is not
    // returned in its place. The third is valid JSON but a list.
    for (const QString& answer :
         {QString("no braces"), QString("{\"open\": 1 then {\"a\":1}"), QString("[1,2]")}) {
        // Caught by hand because the message is checked too; reaching the line after the call
        // means nothing was thrown.
        try {
            jsonObjectIn(answer);
            ADD_FAILURE() << answer.toStdString();
        } catch (const ReceiptParseException& error) {
            EXPECT_EQ(error.message(), "No JSON object in the answer");
        }
    }
}

namespace {

// `{"a":` repeated `levels` times around `core`.
QString nested(int levels, const QString& core = "1") {
    // Two levels around 1 give {"a":{"a":1}}; opening and closing braces always match in number.
    return QString("{\"a\":").repeated(levels) + core + QString("}").repeated(levels);
}

} // namespace

TEST(JsonObjectIn, HostileNestingIsPassedOverWhole) {
    // Builds the expected value from the inside out: 64 rounds around 1, the same shape as
    // nested(64).
    Json inner = 1;
    for (int level = 0; level < 64; ++level)
        inner = Json{{"a", inner}};
    EXPECT_EQ(jsonObjectIn("x " + nested(64) + " y"), inner);
    // 64 levels are accepted and 65 are not. The object inside the outermost brace has just 64
    // levels, yet it is not returned: the search goes on after the end of the whole.
    EXPECT_EQ(jsonObjectIn(nested(65) + " then {\"ok\": true}"), Json::parse(R"({"ok":true})"));
    EXPECT_THROW(jsonObjectIn(nested(65)), ReceiptParseException);
}

// Every brace of a deep answer is a candidate; finding each one's end anew took minutes on these.
TEST(JsonObjectIn, DeepAnswerTakesLinearTime) {
    const int levels = 100000;
    // Three kinds of deep answer: bare braces that are no JSON, well-formed nesting beyond the
    // depth limit, and the same nesting around an invalid core. None yields an object, so each
    // must throw.
    const std::vector<QString> answers = {
        QString("{").repeated(levels) + QString("}").repeated(levels),
        nested(levels),
        nested(levels, "x"),
    };
    for (const QString& answer : answers) {
        QElapsedTimer took;
        took.start();
        EXPECT_THROW(jsonObjectIn(answer), ReceiptParseException);
        // The time is in milliseconds, so each answer has five seconds.
        EXPECT_LT(took.elapsed(), 5000) << answer.right(20).toStdString();
    }
}
