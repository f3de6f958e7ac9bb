/*
 * Checks the conversions between the offer and loyalty forms and their JSON, without an engine or
 * a window. Stored data becomes a form through fromOffer() or fromLoyalty(), a test edits the
 * form's text, and offerFields() or loyaltyFields() turns it into a body to send or into problems
 * keyed by field. Money is typed in pounds and sent in pence, so many cases check a factor of 100.
 * The end day limits and the dish photo addresses are covered as plain functions beside them.
 */
#include "brenvik_app/src/cloud/business/hub/loyalty_editor.h"
#include "brenvik_app/src/cloud/business/hub/offer_editor.h"

#include <gtest/gtest.h>

namespace brenvik::offers_testing {
namespace {

// The form of a new percent offer with `edit` applied, as its fields go out.
OfferFields fieldsOf(const std::function<void(OfferForm&)>& edit) {
    // Starts from a form that passes, a percent offer of 10, so that a problem in the result can
    // only come from `edit`.
    OfferForm form = OfferForm::fromOffer(OfferInfo{Json{{"kind", "percent"}, {"value", 10}}});
    edit(form);
    return offerFields(form, QStringLiteral("en"));
}

// `sent` is a Json value, so one table can expect whole and decimal numbers.
struct ValueCase {
    const char* name;
    const char* kind;
    const char* typed;
    Json sent;
};

// What the value means depends on the kind: a percent goes out as the number typed, an amount is
// turned into pence (5.5 becomes 550), and free delivery sends 0 without reading the text.
TEST(OfferFormFields, ValueByKind) {
    const ValueCase cases[] = {
        {"percent whole", "percent", "15", 15},
        // A decimal percent is sent as typed, never cut to 0 or to 12.
        {"percent decimal", "percent", "12.5", 12.5},
        {"percent Persian digits", "percent", "۱۲٫۵", 12.5},
        {"amount decimal", "amount", "5.5", 550},
        {"amount pound sign", "amount", "£5", 500},
        {"free delivery ignores the text", "free_delivery", "not read", 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OfferFields fields = fieldsOf([&](OfferForm& form) {
            form.kind = QString::fromLatin1(c.kind);
            // The typed text holds Persian digits and a pound sign, so it has to be read as UTF-8.
            form.value = QString::fromUtf8(c.typed);
        });
        // Stops here on a problem and prints the refused fields, since the JSON is only worth
        // reading when the form passes.
        ASSERT_TRUE(fields.ok()) << fields.problems.keys().join(',').toStdString();
        EXPECT_EQ(fields.json["value"], c.sent);
    }
}

// One edit that breaks one field, with the key and the exact English sentence expected for it.
struct ProblemCase {
    const char* name;
    std::function<void(OfferForm&)> edit;
    const char* field;
    const char* problem;
};

TEST(OfferFormFields, NumbersThatDoNotReadAreRefusedWithTheFieldsProblem) {
    const ProblemCase cases[] = {
        {"percent text", [](OfferForm& f) { f.value = "ten"; }, "value", "Type a percent, like 10 or 12.5."},
        {"percent empty", [](OfferForm& f) { f.value = ""; }, "value", "Type a percent, like 10 or 12.5."},
        {"amount text",
         [](OfferForm& f) {
             // The kind is set too, because the same value field asks for a percent or for an
             // amount depending on it.
             f.kind = "amount";
             f.value = "5 quid";
         },
         "value", "Type an amount, like 5 or 5.50."},
        {"least total text", [](OfferForm& f) { f.minSpend = "twenty"; }, "min",
         "Type an amount, like 20, or leave it empty."},
        {"days decimal",
         [](OfferForm& f) {
             // The days are read only for customers coming back; for another choice of `who` this
             // text would not be refused.
             f.who = "back";
             f.days = "4.5";
         },
         "days", "Type a whole number of days, like 30."},
        {"days empty",
         [](OfferForm& f) {
             f.who = "back";
             f.days = "";
         },
         "days", "Type a whole number of days, like 30."},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OfferFields fields = fieldsOf(c.edit);
        EXPECT_FALSE(fields.ok());
        // Comparing the whole key list shows that the broken field is reported and that no other
        // field is reported with it.
        EXPECT_EQ(fields.problems.keys(), QStringList{QString::fromLatin1(c.field)});
        EXPECT_EQ(fields.problems.value(QString::fromLatin1(c.field)), QString::fromUtf8(c.problem));
    }
    // In Persian the problem is Persian.
    OfferForm form;
    // This form is not opened from an offer, and its value is still read as a percent.
    form.value = "x";
    EXPECT_EQ(offerFields(form, "fa").problems.value("value"),
              QStringLiteral("درصد را با عدد بنویسید، مثلاً ۱۰ یا ۱۲٫۵."));
}

// Guards the types in the body: a number key must never carry the text that was typed, even when
// that text reads well.
TEST(OfferFormFields, NoTextEverGoesIntoANumberKey) {
    // Whatever is typed, a form that passes sends numbers under the number keys.
    for (const char* typed : {"7", "7.25", "£7", "۷"}) {
        SCOPED_TRACE(typed);
        const OfferFields fields = fieldsOf([&](OfferForm& form) {
            form.kind = "amount";
            form.value = QString::fromUtf8(typed);
            form.minSpend = QString::fromUtf8(typed);
            form.who = "back";
            form.days = "۴۵";
        });
        ASSERT_TRUE(fields.ok());
        // Pence stay whole even for a decimal amount: "7.25" goes out as 725. The Persian "۴۵" in
        // the days goes out as the number 45.
        for (const char* key : {"value", "min_spend_pence", "lapsed_days"})
            EXPECT_TRUE(fields.json[key].is_number_integer()) << key;
        EXPECT_EQ(fields.json["lapsed_days"], 45);
    }
}

// Fills in every kind of field at once to check which are trimmed, which are zeroed and which pass
// through unchanged.
TEST(OfferFormFields, KeysInOrderWithTheirRules) {
    const OfferFields fields = fieldsOf([](OfferForm& form) {
        form.kind = "free_delivery";
        form.appliesTo = "items";
        form.dishIds = {"3", "9"};
        form.categoryNames = {"Mains"};
        form.minSpend = "";
        form.who = "first";
        // Left over from another choice: with `who` set to "first", lapsed_days goes out as 0,
        // although 60 would read.
        form.days = "60";
        form.channel = "website";
        // Only the spaces around the code are removed; its capital letter stays.
        form.code = "  Welcome10 ";
        form.ends = " 2027-05-01 ";
        form.title = "  Spring  ";
        form.active = false;
    });
    ASSERT_TRUE(fields.ok());
    // The whole body is compared, so a key too many or too few fails just as a wrong value does.
    // Dish ids stay strings.
    EXPECT_EQ(fields.json.dump(), Json({{"title", "Spring"},
                                        {"on", "order"},
                                        {"items", Json::array({"3", "9"})},
                                        {"categories", Json::array({"Mains"})},
                                        {"kind", "free_delivery"},
                                        {"value", 0},
                                        {"min_spend_pence", 0},
                                        {"first_order", true},
                                        {"lapsed_days", 0},
                                        {"channel", "website"},
                                        {"code", "Welcome10"},
                                        {"ends", "2027-05-01"},
                                        {"active", false}})
                                      .dump());
    // A blank end day is sent as null, not as an empty string.
    EXPECT_TRUE(fieldsOf([](OfferForm& form) { form.ends = "  "; }).json["ends"].is_null());
    // 20 pounds are 2000 pence, whereas an empty least total was sent as 0 above.
    EXPECT_EQ(fieldsOf([](OfferForm& form) { form.minSpend = "20"; }).json["min_spend_pence"], 2000);
}

// The opposite direction: a stored offer and the texts its form should open with.
struct OpenCase {
    const char* name;
    Json offer;
    QString value;
    QString minSpend;
    QString who;
    QString days;
};

// `who` is worked out from two keys: first_order wins, then a lapsed_days above 0 means "back",
// and otherwise it is "all". A stored 0 for the days opens as 30. Pence become pounds, with
// decimals only where needed: 550 gives "5.50" and 2000 gives "20". A missing least total opens
// empty, but an amount of 0 opens as "0".
TEST(OfferFormFields, FormOpensFromTheOffer) {
    const OpenCase cases[] = {
        {"coming back 45", Json{{"lapsed_days", 45}, {"first_order", false}, {"value", 15}}, "15", "", "back",
         "45"},
        {"everyone keeps 30 days", Json{{"lapsed_days", 0}}, "", "", "all", "30"},
        {"first order wins", Json{{"first_order", true}, {"lapsed_days", 20}}, "", "", "first", "20"},
        {"amount in pounds", Json{{"kind", "amount"}, {"value", 550}, {"min_spend_pence", 2000}}, "5.50",
         "20", "all", "30"},
        {"whole pounds", Json{{"kind", "amount"}, {"value", 500}, {"min_spend_pence", 1999}}, "5", "19.99",
         "all", "30"},
        {"amount of nothing", Json{{"kind", "amount"}, {"value", 0}}, "0", "", "all", "30"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OfferForm form = OfferForm::fromOffer(OfferInfo{c.offer});
        EXPECT_EQ(form.value, c.value);
        EXPECT_EQ(form.minSpend, c.minSpend);
        EXPECT_EQ(form.who, c.who);
        EXPECT_EQ(form.days, c.days);
    }
    // A new offer arrives with an empty id and only two other keys; the rest of the form comes
    // from defaults.
    const OfferForm blank =
        OfferForm::fromOffer(OfferInfo{Json{{"kind", "percent"}, {"value", 10}, {"id", ""}}});
    EXPECT_EQ(blank.kind, "percent");
    EXPECT_EQ(blank.value, "10");
    EXPECT_EQ(blank.appliesTo, "order");
    EXPECT_EQ(blank.channel, "both");
    EXPECT_TRUE(blank.active);
    EXPECT_TRUE(blank.code.isEmpty());
    EXPECT_TRUE(blank.ends.isEmpty());
}

// The picker runs from today to 730 days later. It opens on the typed day when that lies in the
// range, on today when the text is no date or a past day, and on the last day when the date is too
// late.
TEST(OfferFormFields, EndDayPickerLimits) {
    const QDate today(2027, 1, 1);
    struct Case {
        const char* typed;
        QDate initial;
    } const cases[] = {
        {"", today},
        {"soon", today},
        {"2026-12-31", today},
        {"2028-01-01", QDate(2028, 1, 1)},
        {"2031-01-01", today.addDays(730)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const EndDayLimits limits = endDayLimits(QString::fromLatin1(c.typed), today);
        // 2027 has 365 days and 2028 has 366, so 730 days after 1 January 2027 is 31 December
        // 2028, not 1 January 2029.
        EXPECT_EQ(limits.first, today);
        // 2028 is a leap year.
        EXPECT_EQ(limits.last, QDate(2028, 12, 31));
        EXPECT_EQ(limits.initial, c.initial);
    }
    const EndDayLimits limits = endDayLimits({}, today);
    EXPECT_EQ(pickedEndDay(QDate(2027, 7, 4), limits), QStringLiteral("2027-07-04"));
    // A pick outside the limits gives nothing instead of being moved to the nearest day. The last
    // day itself still counts.
    EXPECT_EQ(pickedEndDay(QDate(2026, 7, 4), limits), std::nullopt);
    EXPECT_EQ(pickedEndDay(QDate(2028, 12, 31), limits), QStringLiteral("2028-12-31"));
    EXPECT_EQ(pickedEndDay(QDate(2029, 1, 1), limits), std::nullopt);
}

// `base` is the site's own address, or nullopt when there is none to put before a path; `url` is
// nullopt when no picture should be shown.
struct PhotoCase {
    const char* value;
    std::optional<QString> base;
    std::optional<QString> url;
};

// A full https address is kept as it is, and a path under /files/ is put behind the base, so it
// needs one. A stock photo id builds its own address and needs no base. Anything else gives
// nullopt, including "//cdn.example/a.jpg", which starts with a slash but names another host.
TEST(OfferFormFields, DishPhotoUrlKeepsOnlySafeAddresses) {
    const QString base = QStringLiteral("https://harbour.example");
    const PhotoCase cases[] = {
        {"", base, std::nullopt},
        {"https://cdn.example/a.jpg", base, QStringLiteral("https://cdn.example/a.jpg")},
        {"http://cdn.example/a.jpg", base, std::nullopt},
        {"javascript:alert(1)", base, std::nullopt},
        {"file:///etc/passwd", base, std::nullopt},
        {"//cdn.example/a.jpg", base, std::nullopt},
        {"/files/a.jpg", base, QStringLiteral("https://harbour.example/files/a.jpg")},
        {"/files/a.jpg", std::nullopt, std::nullopt},
        {"/other/a.jpg", base, std::nullopt},
        {"unsplash:1504674900247-0877df9cc836", std::nullopt,
         QStringLiteral(
             "https://images.unsplash.com/photo-1504674900247-0877df9cc836?w=600&q=70&fm=jpg&fit=crop")},
        // A stock id cannot reach another path or query.
        {"unsplash:../x?y=1", std::nullopt,
         QStringLiteral("https://images.unsplash.com/photo-..%2Fx%3Fy%3D1?w=600&q=70&fm=jpg&fit=crop")},
    };
    for (const PhotoCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dishPhotoUrl(QString::fromUtf8(c.value), c.base), c.url);
    }
}

// Pins the texts a programme without stored rules opens with. They matter beyond the screen,
// because an unedited field is sent with the value shown.
TEST(LoyaltyFormFields, EmptyProgrammeOpensWithTheDefaults) {
    const LoyaltyForm form = LoyaltyForm::fromLoyalty(LoyaltyInfo{});
    EXPECT_FALSE(form.on);
    EXPECT_EQ(form.reward, "points");
    EXPECT_EQ(form.earn, "1");
    EXPECT_EQ(form.points, "100");
    EXPECT_EQ(form.worth, "5");
    EXPECT_EQ(form.stamps, "10");
    EXPECT_EQ(form.expiry, "12");
    EXPECT_TRUE(form.items.isEmpty());

    // Stored values come in mixed types: stamps as the string "8", item ids as the number 4 and
    // the string "7". The form holds them all as text.
    const LoyaltyForm stored =
        LoyaltyForm::fromLoyalty(LoyaltyInfo{Json{{"on", true},
                                                  {"reward", "stamps"},
                                                  {"earn_per_pound", 0},
                                                  {"reward_pence", 550},
                                                  {"stamps", "8"},
                                                  {"stamp_items", Json::array({4, "7"})},
                                                  {"expiry_months", nullptr}}});
    EXPECT_TRUE(stored.on);
    EXPECT_EQ(stored.reward, "stamps");
    // A default only for a missing or null key: a stored 0 stays 0.
    EXPECT_EQ(stored.earn, "0");
    // 550 pence are shown in pounds with both decimals.
    EXPECT_EQ(stored.worth, "5.50");
    EXPECT_EQ(stored.stamps, "8");
    EXPECT_EQ(stored.items, (QStringList{"4", "7"}));
    // The stored null is treated like a missing key and opens with the default of 12.
    EXPECT_EQ(stored.expiry, "12");
}

// The body starts from the stored programme and the form's keys are written over it, so keys the
// form does not know, such as "tier", survive a save.
TEST(LoyaltyFormFields, PointsBodyKeepsTheProgrammesOtherKeys) {
    const LoyaltyInfo stored{Json{{"on", false},
                                  {"earn", "1 point for every £1"},
                                  {"reward_text", "old"},
                                  {"tier", "gold"},
                                  {"stamps", 6}}};
    LoyaltyForm form = LoyaltyForm::fromLoyalty(stored);
    form.on = true;
    // A Persian 2, which must go out as the number 2.
    form.earn = "۲";
    form.worth = "5.50";
    // The stored programme is passed along with the form because the form has no place for the
    // foreign keys.
    const LoyaltyFields fields = loyaltyFields(form, stored, "en");
    ASSERT_TRUE(fields.ok());
    EXPECT_EQ(fields.json.dump(), Json({{"on", true},
                                        {"earn", "1 point for every £1"},
                                        {"reward_text", "old"},
                                        {"tier", "gold"},
                                        {"stamps", 6},
                                        {"reward", "points"},
                                        {"earn_per_pound", 2},
                                        {"reward_points", 100},
                                        {"reward_pence", 550},
                                        {"stamp_items", Json::array()},
                                        {"expiry_months", 12}})
                                      .dump());
}

TEST(LoyaltyFormFields, StampsBodyAndEveryKeyWhenOff) {
    LoyaltyForm form = LoyaltyForm::fromLoyalty(LoyaltyInfo{});
    form.reward = "stamps";
    form.stamps = "8";
    form.items = {"4"};
    // An empty worth is no problem in this form; it goes out as 0 pence.
    form.worth = "";
    // Switched off, every rule key still goes with the values shown.
    const LoyaltyFields off = loyaltyFields(form, LoyaltyInfo{}, "en");
    ASSERT_TRUE(off.ok());
    EXPECT_EQ(off.json["on"], false);
    EXPECT_EQ(off.json["reward"], "stamps");
    EXPECT_EQ(off.json["stamps"], 8);
    // Item ids go out as the strings the form holds, not as numbers.
    EXPECT_EQ(off.json["stamp_items"], Json::array({"4"}));
    // Earn belongs to the points reward and is hidden under stamps, yet its key goes out with the
    // default of 1.
    EXPECT_EQ(off.json["earn_per_pound"], 1);
    EXPECT_EQ(off.json["reward_pence"], 0);
    EXPECT_EQ(off.json["expiry_months"], 12);
    form.items.clear();
    // With no items left the key is still sent, as an empty list.
    EXPECT_EQ(loyaltyFields(form, LoyaltyInfo{}, "en").json["stamp_items"], Json::array());
}

struct LoyaltyProblemCase {
    const char* name;
    std::function<void(LoyaltyForm&)> edit;
    const char* field;
};

// Each case breaks one field and expects only that field's key. The sentences are not in the
// table; the one for earn is checked after the loop.
TEST(LoyaltyFormFields, NumbersThatDoNotReadAreRefusedNotSentAsText) {
    const LoyaltyProblemCase cases[] = {
        {"earn decimal", [](LoyaltyForm& f) { f.earn = "1.5"; }, "earn"},
        {"points text", [](LoyaltyForm& f) { f.points = "lots"; }, "points"},
        {"worth text", [](LoyaltyForm& f) { f.worth = "five"; }, "worth"},
        {"expiry decimal", [](LoyaltyForm& f) { f.expiry = "1.5"; }, "expiry"},
        {"stamps text",
         [](LoyaltyForm& f) {
             // The reward is switched too, so that the stamps field is in use; text in a hidden
             // field need not be refused, as the hidden earn text in the last test shows.
             f.reward = "stamps";
             f.stamps = "ten";
         },
         "stamps"},
    };
    for (const LoyaltyProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoyaltyForm form = LoyaltyForm::fromLoyalty(LoyaltyInfo{});
        // Switched on before the edit, so that the rules are checked as those of a running
        // programme.
        form.on = true;
        c.edit(form);
        const LoyaltyFields fields = loyaltyFields(form, LoyaltyInfo{}, "en");
        EXPECT_FALSE(fields.ok());
        EXPECT_EQ(fields.problems.keys(), QStringList{QString::fromLatin1(c.field)});
    }
    LoyaltyForm form = LoyaltyForm::fromLoyalty(LoyaltyInfo{});
    form.on = true;
    form.earn = "1.5";
    EXPECT_EQ(loyaltyFields(form, LoyaltyInfo{}, "en").problems.value("earn"),
              "Type a whole number, like 1.");
}

// The number sent is the stored 3, neither the typed 1.5 nor the default 1. The unreadable text
// raises no problem either, since the person could not see the field to correct it.
TEST(LoyaltyFormFields, AHiddenFieldThatDoesNotReadKeepsTheStoredNumber) {
    // Typed under points, then switched to stamps: the hidden earn text is not sent.
    const LoyaltyInfo stored{Json{{"earn_per_pound", 3}}};
    LoyaltyForm form = LoyaltyForm::fromLoyalty(stored);
    form.on = true;
    form.earn = "1.5";
    form.reward = "stamps";
    const LoyaltyFields fields = loyaltyFields(form, stored, "en");
    ASSERT_TRUE(fields.ok());
    EXPECT_EQ(fields.json["earn_per_pound"], 3);
}

} // namespace
} // namespace brenvik::offers_testing
