/*
 * Feeds JSON blocks to Block::fromJson and compares what is kept, written out again as text, with
 * an exact string. Loose input goes through three outcomes: other words for types and keys are
 * turned into the canonical ones, unusable parts are dropped, and a block left without what it
 * needs gives no block. Further tests fix the size limits, show that canonical blocks pass through
 * unchanged, and check the short wording that describe builds with the help of an AppSpec. The
 * comparisons are on dumped text, so the order of keys counts as well as their values.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/block.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace {
// An empty optional becomes the word "none", which no dumped JSON object can equal, so rejected
// and accepted input can share one table of expected strings.
std::string read(const char* json) {
    const std::optional<Block> block = Block::fromJson(Json::parse(json));
    return block ? block->map.dump() : "none";
}
} // namespace

TEST(Block, ReadingTable) {
    struct Case {
        const char* input;
        const char* block;
    };
    // Dropping a part and rejecting the block are different results. A hero with a title loses an
    // image path that contains a space but survives; a hero with only an empty text gives "none".
    // A list without a table also gives "none", while a contact block may consist of its type
    // alone. Free names are turned into ids, as "Dish Name" becomes dish_name, but titles and
    // texts keep their case and outer spaces. For why_us, the items become lines: a title and text
    // pair gives "Fast: Quick", a plain string stands as it is, and an item with an empty name
    // adds no line.
    const Case cases[] = {
        {R"("")", R"({"type":"text","text":""})"},
        {R"(" Hello ")", R"({"type":"text","text":" Hello "})"},
        {R"(5)", "none"},
        {R"({"type":"banner","heading":"Welcome","text":"Welcome"})", R"({"type":"hero","title":"Welcome"})"},
        {R"({"type":"cover","title":"Hi","subtitle":"Sub","button":"Go","link":"Our Menu","image":"/files/ab12.PNG"})",
         R"({"type":"hero","title":"Hi","text":"Sub","button":"Go","link":"our_menu","image":"/files/ab12.PNG"})"},
        {R"({"type":"hero","title":"Hi","image":"/files/a b.png"})", R"({"type":"hero","title":"Hi"})"},
        {R"({"type":"hero","text":""})", "none"},
        {R"({"type":"photos","caption":"x","pictures":["https://a.b/c.jpg"]})", "none"},
        {R"({"type":"photos","photos":[{"src":"https://a.b/c.jpg"},"ftp://x","unsplash:abc-1"]})",
         R"({"type":"gallery","images":["https://a.b/c.jpg","unsplash:abc-1"]})"},
        {R"({"type":"schedule","table":"Slots"})", R"({"type":"availability","table":"slots"})"},
        {R"({"type":"grid","source":"Menu","style":"WEEKLY","fields":[{"name":"Dish Name"},"price"]})",
         R"({"type":"list","table":"menu","fields":["dish_name","price"],"search":true,"layout":"timetable"})"},
        {R"({"type":"list","table":"menu","search":"no","only":"Vegan"})",
         R"({"type":"list","table":"menu","search":false,"only":"vegan"})"},
        {R"({"type":"booking","data":"bookings","button":"Book","success":"Thanks!"})",
         R"({"type":"form","table":"bookings","submit":"Book","thanks":"Thanks!"})"},
        {R"({"type":"list","title":"No table"})", "none"},
        {R"({"type":"carousel-2","images":["https://a.b/c.jpg"]})", "none"},
        {R"({"type":"map","heading":"Find us","text":"High St"})",
         R"({"type":"contact","title":"Find us","text":"High St"})"},
        {R"({"type":"contact"})", R"({"type":"contact"})"},
        {R"({"type":"why_us","items":[{"title":"Fast","text":"Quick"},"Fresh",{"name":""}],"title":"Why"})",
         R"({"type":"features","text":"Fast: Quick\nFresh","title":"Why"})"},
        {R"({"content":"Hello"})", R"({"type":"text","text":"Hello"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.input), c.block) << c.input;
}

// Extra entries are cut off without rejecting the block: 15 items leave 12 lines and 30 images
// leave 24.
TEST(Block, FeaturesKeepTwelveLinesAndGalleriesTwentyFourImages) {
    Json items = Json::array();
    for (int i = 0; i < 15; ++i)
        items.push_back("Line " + std::to_string(i));
    const std::optional<Block> features = Block::fromJson(Json{{"type", "features"}, {"items", items}});
    ASSERT_TRUE(features);
    const std::string text = features->map["text"].get<std::string>();
    // Twelve lines joined by line breaks hold 11 of them, so this also shows that there is no
    // break after the last line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
    Json images = Json::array();
    for (int i = 0; i < 30; ++i)
        images.push_back("https://pics.example/" + std::to_string(i) + ".jpg");
    const std::optional<Block> gallery = Block::fromJson(Json{{"type", "gallery"}, {"images", images}});
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->map["images"].size(), 24u);
}

// Reading must be stable: a block that was already normalised gives the same text when read again.
// The strings here need their keys in the order fromJson writes them, or the comparison fails
// although the content is equal.
TEST(Block, CanonicalBlocksReadBackUnchanged) {
    const char* blocks[] = {
        R"({"type":"hero","title":"Hi","text":"Sub","button":"Go","link":"menu","image":"unsplash:x"})",
        R"({"type":"list","table":"menu","title":"Menu","fields":["name"],"search":false,"layout":"menu","only":"vegan"})",
        R"({"type":"form","table":"orders","title":"Order","fields":["items"],"submit":"Send","thanks":"Done"})",
        R"({"type":"gallery","title":"Pics","table":"photos","images":["https://x.example/a.png"]})",
        R"({"type":"features","text":"A\nB","title":"Why"})",
        R"({"type":"text","text":"Hello"})",
    };
    for (const char* json : blocks)
        EXPECT_EQ(read(json), json);
}

TEST(Block, Described) {
    // Only dishes is defined in this spec. Its title "Our Dishes" appears in lower case in the
    // descriptions, while classes and rooms, which the spec does not have, are described by their
    // ids.
    const AppSpec spec =
        AppSpec::fromJson(Json::parse(R"({"tables":[{"id":"dishes","title":"Our Dishes","access":"see"}]})"));
    struct Case {
        const char* block;
        const char* words;
    };
    const Case cases[] = {
        {R"({"type":"hero","title":"Hi"})", "banner"},
        {R"({"type":"list","table":"dishes","layout":"menu"})", "menu of our dishes"},
        {R"({"type":"list","table":"classes","layout":"weekly"})", "weekly timetable of classes"},
        {R"({"type":"info","table":"dishes"})", "details of our dishes"},
        {R"({"type":"form","table":"dishes"})", "form of our dishes"},
        {R"({"type":"gallery","images":["https://x.example/a.png"]})", "photo gallery"},
        {R"({"type":"stay","table":"rooms"})", "free rooms for chosen dates, for rooms"},
        {R"({"type":"features","text":"A"})", "highlights"},
    };
    // The result of fromJson is used directly, so a case added here has to be a block that
    // fromJson accepts.
    for (const Case& c : cases)
        EXPECT_EQ(Block::fromJson(Json::parse(c.block))->describe(spec), c.words) << c.block;
}
