/*
 * Checks the functions that turn a stored line row into display values: the pill, the SIP status
 * sentence, the parsed config, the id and the tile. Each table entry goes straight from a row to a
 * plain struct or value, so neither an engine nor a window takes part. Rows built with lineRow
 * carry their config as JSON text, while hand-made rows cover missing keys and values of the wrong
 * type. The expected results double as the rule for odd input: it yields a neutral default.
 */
#include "harlune_ui/ui/pages/lines/line_views.h"

#include "harlune_ui/ui/pages/lines/tests/lines_fake_model.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::lineRow;

// The sign-in state is a separate input from the row's own "status" field. A disengaged status
// stands for a line whose sign-in state is not known.
struct PillCase {
    const char* name;
    Json row;
    std::optional<SipLineStatus> status;
    const char* words;
    const char* tone;
};

TEST(LinePill, wordsAndToneForEachProviderAndState) {
    const Json inbound = Json{{"inbound", true}};
    // SIP pills follow only the sign-in state: the row marked "verified" but without a status
    // still reads "Not connected" in neutral. For the other providers the row's status sets the
    // tone, and "verified" alone turns it blue. On fxo rows the words depend on inbound
    // separately, and only a JSON boolean true counts: the text "true" gives plain "Landline". A
    // row that is not an object gets the same look as an unknown provider.
    const PillCase cases[] = {
        {"sip registered", lineRow(1, "sip", "A", "1", {}), SipLineStatus("registered", ""), "Connected",
         "green"},
        {"sip registering", lineRow(1, "sip", "A", "1", {}), SipLineStatus("registering", ""), "Signing in…",
         "amber"},
        {"sip failed", lineRow(1, "sip", "A", "1", {}), SipLineStatus("failed", "401"), "Sign-in failed",
         "red"},
        {"sip off", lineRow(1, "sip", "A", "1", {}), SipLineStatus("off", ""), "Off", "neutral"},
        {"sip odd state", lineRow(1, "sip", "A", "1", {}), SipLineStatus("weird", ""), "Not connected",
         "neutral"},
        {"sip no status", lineRow(1, "sip", "A", "1", {}, "verified"), std::nullopt, "Not connected",
         "neutral"},
        {"twilio verified", lineRow(2, "twilio", "T", "2", {}, "verified"), std::nullopt, "Account verified",
         "blue"},
        {"twilio saved", lineRow(2, "twilio", "T", "2", {}, "saved"), std::nullopt, "Saved", "neutral"},
        {"twilio connected", lineRow(2, "twilio", "T", "2", {}, "connected"), std::nullopt, "Saved",
         "neutral"},
        {"fxo answered verified", lineRow(3, "fxo", "F", "3", inbound, "verified"), std::nullopt,
         "Landline · answered here", "blue"},
        {"fxo answered saved", lineRow(3, "fxo", "F", "3", inbound), std::nullopt, "Landline · answered here",
         "neutral"},
        {"fxo not answered", lineRow(3, "fxo", "F", "3", Json{{"inbound", false}}, "verified"), std::nullopt,
         "Landline", "blue"},
        {"fxo inbound as text", lineRow(3, "fxo", "F", "3", Json{{"inbound", "true"}}), std::nullopt,
         "Landline", "neutral"},
        {"fxo junk config", lineRow(3, "fxo", "F", "3", Json("{not json")), std::nullopt, "Landline",
         "neutral"},
        {"telnyx verified", lineRow(4, "telnyx", "X", "4", {}, "verified"), std::nullopt,
         "Saved · connecting it comes next", "blue"},
        {"unknown saved", lineRow(5, "carrier-pigeon", "P", "5", {}), std::nullopt,
         "Saved · connecting it comes next", "neutral"},
        {"not an object", Json::array({1, 2}), std::nullopt, "Saved · connecting it comes next", "neutral"},
    };
    for (const PillCase& c : cases) {
        // Names the failing case in the output, since every case runs through the same two
        // expectations.
        SCOPED_TRACE(c.name);
        const LinePillLook look = linePill(c.row, c.status);
        // The literals hold non-ASCII characters such as the ellipsis and the middle dot, so both
        // sides are compared after decoding UTF-8.
        EXPECT_EQ(look.words, QString::fromUtf8(c.words));
        EXPECT_EQ(look.tone, QString::fromUtf8(c.tone));
    }
}

TEST(SipStatusLine, unknownReadsAsStoppedAndOnlyFailedIsRed) {
    // No status must read exactly like a default-constructed SipLineStatus, and it must not count
    // as a failure.
    EXPECT_EQ(sipStatusLine(std::nullopt), (SipStatusLook{SipLineStatus().label(), false}));
    EXPECT_EQ(sipStatusLine(std::nullopt).text, "Not connected while the phone gateway is stopped");
    // The text is the status's own label, so the detail "403 Forbidden" travels through it; the
    // failed flag depends on the state.
    const SipStatusLook failed = sipStatusLine(SipLineStatus("failed", "403 Forbidden"));
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(failed.text, SipLineStatus("failed", "403 Forbidden").label());
    EXPECT_FALSE(sipStatusLine(SipLineStatus("registered", "")).failed);
    EXPECT_FALSE(sipStatusLine(SipLineStatus("registering", "")).failed);
}

TEST(LineConfig, onlyAnObjectCountsAndEverythingElseIsEmpty) {
    struct Case {
        const char* name;
        Json config;
        Json expected;
    };
    // A config may arrive as an object or as text holding one, and both give the same object. Text
    // that parses to something else, such as "[1,2]" or "42", ends up as an empty object just like
    // text that does not parse, so callers can look up keys without checking the type first.
    const Case cases[] = {
        {"object text", Json(R"({"inbound":true})"), Json{{"inbound", true}}},
        {"object itself", Json{{"a", 1}}, Json{{"a", 1}}},
        {"junk", Json("{nope"), Json::object()},
        {"array text", Json("[1,2]"), Json::object()},
        {"number text", Json("42"), Json::object()},
        {"null", Json(), Json::object()},
        {"number", Json(7), Json::object()},
        {"empty text", Json(""), Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineConfigOf(Json{{"id", 1}, {"config", c.config}}), c.expected);
    }
    // A row without a config key and a row that is not an object follow the same rule, so neither
    // throws.
    EXPECT_EQ(lineConfigOf(Json{{"id", 1}}), Json::object());
    EXPECT_EQ(lineConfigOf(Json("text")), Json::object());
}

// A whole number is accepted as an integer, as a float such as 12.0, or as text with spaces around
// it. 12.5 gives 0 and is not cut down to 12, so a malformed id cannot point at another line.
TEST(LineId, readsIntegersInAnyFormAndZeroOtherwise) {
    EXPECT_EQ(lineIdOf(Json{{"id", 12}}), 12);
    EXPECT_EQ(lineIdOf(Json{{"id", 12.0}}), 12);
    EXPECT_EQ(lineIdOf(Json{{"id", " 12 "}}), 12);
    EXPECT_EQ(lineIdOf(Json{{"id", 12.5}}), 0);
    EXPECT_EQ(lineIdOf(Json{{"id", "x"}}), 0);
    EXPECT_EQ(lineIdOf(Json{{"id", nullptr}}), 0);
    EXPECT_EQ(lineIdOf(Json::object()), 0);
}

// The four flags at the end say which parts of the tile are shown: sign-in status, inbound switch,
// answer picker and gateway settings.
struct LineTileCase {
    const char* name;
    Json row;
    const char* logo;
    bool sim;
    const char* numberLine;
    bool sipStatus, inbound, answer, gateway;
};

TEST(LineTile, showsOnlyWhatAppliesToTheProvider) {
    const Json on = Json{{"inbound", true}};
    const Json off = Json{{"inbound", false}};
    // SIP shows the answer picker without an inbound switch. Twilio and fxo show the switch in
    // both positions, but the picker only when inbound is on, and fxo then adds the gateway
    // settings. Telnyx and unknown providers show none of these even with inbound on. The
    // separator stays when one side is empty, giving " · Twilio" without a number, and a numeric
    // 4412 is turned into text.
    const LineTileCase cases[] = {
        {"sip", lineRow(1, "sip", "Shop", "+441", {}), "My", true, "+441 · My number, through my provider",
         true, false, true, false},
        {"twilio off", lineRow(2, "twilio", "T", "+442", off), "Tw", false, "+442 · Twilio", false, true,
         false, false},
        {"twilio on", lineRow(2, "twilio", "T", "+442", on), "Tw", false, "+442 · Twilio", false, true, true,
         false},
        {"fxo off", lineRow(3, "fxo", "F", "0161", off), "La", false, "0161 · Landline (gateway box)", false,
         true, false, false},
        {"fxo on", lineRow(3, "fxo", "F", "0161", on), "La", false, "0161 · Landline (gateway box)", false,
         true, true, true},
        {"fxo junk", lineRow(3, "fxo", "F", "0161", Json("{{")), "La", false, "0161 · Landline (gateway box)",
         false, true, false, false},
        {"telnyx", lineRow(4, "telnyx", "X", "+443", on), "Te", false, "+443 · Telnyx", false, false, false,
         false},
        {"unknown", lineRow(5, "pigeon", "P", "+444", on), "?", false, "+444 · ", false, false, false, false},
        {"no number", Json{{"id", 6}, {"provider", "twilio"}, {"label", "T"}}, "Tw", false, " · Twilio",
         false, true, false, false},
        {"number not text", Json{{"id", 7}, {"provider", "twilio"}, {"number", 4412}}, "Tw", false,
         "4412 · Twilio", false, true, false, false},
    };
    for (const LineTileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LineTileView view = lineTileView(c.row);
        EXPECT_EQ(view.logoText, QString::fromUtf8(c.logo));
        EXPECT_EQ(view.simIcon, c.sim);
        EXPECT_EQ(view.numberLine, QString::fromUtf8(c.numberLine));
        EXPECT_EQ(view.showSipStatus, c.sipStatus);
        EXPECT_EQ(view.showInbound, c.inbound);
        EXPECT_EQ(view.showAnswer, c.answer);
        EXPECT_EQ(view.showGateway, c.gateway);
    }
}

TEST(LineTile, forwardingTextOnlyForALandlineObject) {
    struct Case {
        const char* name;
        Json config;
        const char* text;
    };
    // The sentence appears only when "landline" holds an object. An empty object still counts: the
    // kind falls back to "landline" and the missing number leaves two spaces in a row. The plain
    // text "01632" gives no sentence.
    const Case cases[] = {
        {"landline", Json{{"landline", {{"number", "01632 960000"}, {"kind", "landline"}}}},
         "Your landline 01632 960000 forwards its calls here"},
        {"mobile", Json{{"landline", {{"number", "07700 900123"}, {"kind", "mobile"}}}},
         "Your mobile 07700 900123 forwards its calls here"},
        {"no kind, no number", Json{{"landline", Json::object()}}, "Your landline  forwards its calls here"},
        {"not an object", Json{{"landline", "01632"}}, ""},
        {"absent", Json::object(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineTileView(lineRow(9, "telnyx", "X", "+44", c.config)).landlineText,
                  QString::fromUtf8(c.text));
    }
}

} // namespace
} // namespace harlune::ui
