/*
 * Runs preferEnglishLabels on small style documents and compares what it leaves behind, since the
 * call edits its argument in place. A text field that refers to a place name must become one fixed
 * expression, and anything else must come back equal to what went in. A table covers the forms a
 * text field can take, and further tests cover odd layers, several layers in one document and a
 * document without a list of layers.
 */
#include "brenvik_app/src/maps/english_style.h"
#include "brenvik_app/src/maps/map_style_error.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The one expected result for a rewritten label. A coalesce takes the first value that is not
// null, so a feature with only name:latin and name shows name:latin.
const Json english = Json::array({"coalesce", Json::array({"get", "name:en"}),
                                  Json::array({"get", "name:latin"}), Json::array({"get", "name"})});

struct LabelCase {
    const char* name;
    Json textField;
    bool rewritten;
};

// Near misses mark the limits of the match: name:de and name_int count as names, but names and
// my_name do not. The case with a line end is there because a pattern ending in $ may also match
// before a final newline.
const LabelCase labelCases[] = {
    {"template of name_en", "{name_en}", true},
    {"template of name:latin", "{name:latin}", true},
    {"template of name", "{name}", true},
    {"template of ref", "{ref}", false},
    {"template of names", "{names}", false},
    {"name with elevation, rewritten whole", "{name} [{ele}]", true},
    {"the bare key name", "name", true},
    {"a bare key name:de", "name:de", true},
    {"the word names", "names", false},
    {"name before a line end", "name\n", false},
    {"a key that only contains name", "my_name", false},
    {"get of name", Json::array({"get", "name"}), true},
    {"get of name_int", Json::array({"get", "name_int"}), true},
    {"get of ref", Json::array({"get", "ref"}), false},
    {"name deep in nested arrays",
     Json::array(
         {"concat", Json::array({"get", "ref"}), Json::array({"coalesce", Json::array({"get", "name:de"})})}),
     true},
    {"nested arrays without a name",
     Json::array(
         {"format", Json::array({"get", "ref"}), Json::object(), 12, Json::array({"get", "housenumber"})}),
     false},
    {"a name inside an object of an expression", Json::array({"format", Json{{"text", "{name}"}}}), false},
    {"a number", 12, false},
    {"an object", Json{{"value", "{name}"}}, false},
};

TEST(PreferEnglishLabels, RewritesOnlyTextFieldsThatNameAPlaceName) {
    for (const LabelCase& item : labelCases) {
        SCOPED_TRACE(item.name);
        Json document = {
            {"layers", Json::array({Json{{"id", "label"},
                                         {"layout", {{"text-field", item.textField}, {"text-size", 12}}}}})}};
        preferEnglishLabels(document);
        const Json& layout = document["layers"][0]["layout"];
        // The whole field is compared, so "{name} [{ele}]" has to lose its elevation part as well.
        EXPECT_EQ(layout["text-field"], item.rewritten ? english : item.textField);
        EXPECT_EQ(layout["text-size"], 12);
    }
}

TEST(PreferEnglishLabels, LeavesLayersWithoutALayoutObjectAlone) {
    // Two of these layouts hold "{name}" in a text or a list, so a search that skipped the check
    // for an object would change them.
    const Json layers = Json::array({
        Json{{"id", "no layout"}},
        Json{{"id", "text layout"}, {"layout", "{name}"}},
        Json{{"id", "array layout"}, {"layout", Json::array({"{name}"})}},
        Json{{"id", "layout without text"}, {"layout", {{"visibility", "visible"}}}},
        "not a layer",
    });
    Json document = {{"layers", layers}};
    preferEnglishLabels(document);
    EXPECT_EQ(document["layers"], layers);
}

TEST(PreferEnglishLabels, RewritesEveryLabelLayerAndKeepsTheRest) {
    Json document = {
        {"layers", Json::array({
                       Json{{"id", "place"}, {"layout", {{"text-field", "{name:latin}"}}}},
                       Json{{"id", "road-shield"}, {"layout", {{"text-field", "{ref}"}}}},
                       Json{{"id", "poi"}, {"layout", {{"text-field", Json::array({"get", "name"})}}}},
                   })}};
    preferEnglishLabels(document);
    EXPECT_EQ(document["layers"][0]["layout"]["text-field"], english);
    // This layer stands between two rewritten ones, so a label without a name must not end the
    // pass.
    EXPECT_EQ(document["layers"][1]["layout"]["text-field"], "{ref}");
    EXPECT_EQ(document["layers"][2]["layout"]["text-field"], english);
    EXPECT_EQ(document["layers"][2]["id"], "poi");
}

TEST(PreferEnglishLabels, FailsWhenLayersIsNotAList) {
    const Json documents[] = {Json{{"layers", Json::object()}}, Json{{"layers", "water"}}, Json::object(),
                              Json::array()};
    for (const Json& document : documents) {
        SCOPED_TRACE(document.dump());
        Json copy = document;
        EXPECT_THROW(preferEnglishLabels(copy), MapStyleError);
        // A failed call must leave the document as it was, not partly rewritten.
        EXPECT_EQ(copy, document);
    }
}

} // namespace
} // namespace brenvik
