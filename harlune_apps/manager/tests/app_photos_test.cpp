/*
 * Checks how the manager stores uploaded photos, reads a picture through a model, and places a
 * photo as cover, logo or gallery image. Small builders make the byte strings, blocks, pages and
 * sites, and table-driven tests run over them, with a trace naming the case that failed. Storing
 * and picture reading use the fixture's manager: its files folder, its scripted replies and the
 * prompts it records. Placement, the choice of a menu table and the quoting of notes are called on
 * plain values, so their cases share no state.
 */
#include "harlune_apps/manager/app_photos.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/apps/site_choices.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// Bytes that begin like a photo of the given kind and are `size` long.
QByteArray photoBytes(const QByteArray& head, qsizetype size = 64) {
    // The filler count is held at zero or more, because a head may be longer than the wanted size,
    // and the final cut then shortens it. The JPEG head with size 13 gets 9 filler bytes; a
    // 16-byte head with size 12 would get none and lose its last 4.
    QByteArray bytes = head;
    bytes.append(QByteArray(std::max<qsizetype>(0, size - head.size()), '\x01'));
    return bytes.left(size);
}

const QByteArray kJpegHead("\xFF\xD8\xFF\xE0", 4);
const QByteArray kPngHead("\x89PNG\r\n\x1A\n", 8);
const QByteArray kGifHead("GIF89a");
// The explicit length is needed here: the text holds zero bytes, and a length measured from it
// would end after the fifth byte and drop the WEBP marker.
const QByteArray kWebpHead("RIFF\x10\x00\x00\x00WEBPVP8 ", 16);
const QByteArray kBmpHead("BM\x36\x00\x00\x00");

Block photoBlock(Json map) {
    return Block{std::move(map)};
}

// The images are named old0, old1 and so on, so none of them equals the reference the placement
// tests add. The count alone makes a gallery roomy (2) or full (24).
Json galleryJson(int images) {
    Json list = Json::array();
    for (int i = 0; i < images; ++i)
        list.push_back("/files/old" + std::to_string(i) + ".jpg");
    return Json{{"type", "gallery"}, {"title", "Gallery"}, {"images", list}};
}

// The purpose is the same for every page, so expected and actual pages can differ only in id,
// title and blocks.
PageSpec photoPage(std::string id, std::string title, std::vector<Block> blocks) {
    PageSpec page;
    page.id = std::move(id);
    page.title = std::move(title);
    page.purpose = "for visitors";
    page.blocks = std::move(blocks);
    return page;
}

// Name and tagline matter to the cover test: a hero block made from nothing takes the name as its
// title and the tagline as its text.
AppSpec photoSite(std::vector<PageSpec> pages) {
    AppSpec spec;
    spec.name = "Rosa's Kitchen";
    putSiteValue(spec.site, "tagline", "Fresh every day");
    spec.pages = std::move(pages);
    return spec;
}

Block photoTextBlock(const std::string& title) {
    return photoBlock(Json{{"type", "text"}, {"title", title}, {"text", "Words"}});
}

class AppPhotosTest : public ManagerFixture {};

TEST_F(AppPhotosTest, StoresPhotosByTheirFirstBytesUnderRandomNames) {
    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<QString> type; // none: refused with the message
        const char* refusal;
    };
    const char* const wrongType = "Use a JPG, PNG or WebP photo.";
    // The pairs around each limit differ in one byte of length and nothing else: the same JPEG
    // head passes at 13 bytes and fails at 12, and the same PNG head passes at 12 * 1024 * 1024 =
    // 12582912 bytes and fails at 12582913. The WAVE case shares its first four bytes with WebP,
    // so it shows that RIFF alone does not decide. Too short and unknown kind give the same
    // message; too big has its own.
    const std::vector<Case> cases{
        {"jpg", photoBytes(kJpegHead), QStringLiteral("jpg"), ""},
        {"png", photoBytes(kPngHead), QStringLiteral("png"), ""},
        {"gif (taken though the message leaves it out)", photoBytes(kGifHead), QStringLiteral("gif"), ""},
        {"webp", photoBytes(kWebpHead), QStringLiteral("webp"), ""},
        {"13 bytes are enough", photoBytes(kJpegHead, 13), QStringLiteral("jpg"), ""},
        {"12 bytes are not", photoBytes(kJpegHead, 12), std::nullopt, wrongType},
        {"bmp", photoBytes(kBmpHead), std::nullopt, wrongType},
        {"RIFF that is no WebP", photoBytes(QByteArray("RIFF\x10\x00\x00\x00WAVE", 12)), std::nullopt,
         wrongType},
        {"text", QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>"), std::nullopt, wrongType},
        {"12 MiB exactly", photoBytes(kPngHead, 12582912), QStringLiteral("png"), ""},
        {"one byte more", photoBytes(kPngHead, 12582913), std::nullopt,
         "That photo is too big (12 MB at most)."},
    };
    const qint64 id = addApp(QStringLiteral("Rosa"), firstPort);
    // Sixteen lower-case letters or digits, then the extension as the second capture, which must
    // agree with the kind found in the bytes. The anchors rule out extra path parts.
    const QRegularExpression name(QStringLiteral("^/files/([0-9a-z]{16})\\.([a-z]+)$"));
    QStringList references;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const SavedPhoto saved = manager->savePhoto(id, each.bytes);
        // A refused photo carries the message and no reference. The loop goes on from here, since
        // there is no stored file to look at.
        if (!each.type) {
            EXPECT_EQ(saved.error, QString::fromUtf8(each.refusal));
            EXPECT_FALSE(saved.reference);
            continue;
        }
        // An assertion rather than an expectation, because the reference is dereferenced below; a
        // failure ends the whole test, not just this case.
        ASSERT_TRUE(saved.reference);
        EXPECT_FALSE(saved.error);
        const QRegularExpressionMatch match = name.match(*saved.reference);
        ASSERT_TRUE(match.hasMatch()) << saved.reference->toStdString();
        EXPECT_EQ(match.captured(2), *each.type);
        // The first 7 characters are "/files/", the path visitors use; what remains is the file's
        // name inside the app's own folder. Reading it back proves that the bytes were stored
        // unchanged.
        QFile file(QDir(manager->filesDir(id)).filePath(saved.reference->mid(7)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), each.bytes);
        references.append(*saved.reference);
    }
    // Every photo has a name of its own and nothing half-written stays beside them.
    references.removeDuplicates();
    // Six of the eleven cases are accepted: jpg, png, gif, webp, the 13-byte JPEG and the 12 MiB
    // PNG. A name used twice would shrink the list after the duplicates are removed. Adding an
    // accepted case means raising both counts.
    EXPECT_EQ(references.size(), 6);
    EXPECT_EQ(QDir(manager->filesDir(id)).entryList(QDir::Files).size(), 6);
}

TEST_F(AppPhotosTest, ReadsWhatAPictureShowsFromTheModelsAnswer) {
    struct Case {
        const char* what;
        const char* answer;
        PictureNotes notes;
    };
    // The cases pin down how loose answers are tidied. Kind is lower-cased, style and content are
    // trimmed, and a list of content lines is joined with line breaks. An accent survives, with
    // its letter case, as # and six hex digits; "#abcd" and "red" give none. The font "mono"
    // becomes "sans", a missing kind becomes "other", and dark given as text counts as false.
    const std::vector<Case> cases{
        {"everything",
         R"({"kind":"Menu","style":"  chalkboard  ","accent":"#A1b2C3","dark":true,"font":"serif","content":" Soup 4.50 "})",
         PictureNotes{"menu", "serif", "chalkboard", "Soup 4.50", std::string("#A1b2C3"), true}},
        {"content as a list, a short accent, mono",
         R"({"kind":"photo","accent":"#abcd","font":"mono","content":["Tea 2","Cake 3"]})",
         PictureNotes{"photo", "sans", "", "Tea 2\nCake 3", std::nullopt, false}},
        {"a colour word, dark as text, no kind", R"({"accent":"red","dark":"true","font":"rounded"})",
         PictureNotes{"other", "rounded", "", "", std::nullopt, false}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // The fixture's records outlive a case, so they are emptied before each one; otherwise the
        // check for exactly one prompt would fail from the second case on.
        prompts.clear();
        models.clear();
        replies = {QString::fromUtf8(each.answer)};
        const PictureNotes notes = runTask(AppBuilder::readPicture(
            manager->functions().ask, QStringLiteral("cGljdHVyZQ=="), QStringLiteral("llava")));
        EXPECT_EQ(notes, each.notes);
        // One prompt per picture: even an answer with unusable fields is not asked for again. The
        // check also guards the front() calls that follow.
        ASSERT_EQ(prompts.size(), 1u);
        ASSERT_EQ(models.front(), QStringLiteral("llava"));
        const ChatMessage& asked = prompts.front().back();
        // The encoded picture must arrive unchanged and as the only image of the last message.
        EXPECT_EQ(asked.images(), QStringList{QStringLiteral("cGljdHVyZQ==")});
        // Only the opening and the content line of the prompt are compared word for word, so the
        // wording between them can change without touching this test.
        EXPECT_TRUE(asked.content().startsWith(QStringLiteral(
            "Look at this picture. The user wants an app/website and shared it to show what they "
            "like or what they have.\nReply with JSON:\n{\"kind\":\"website\" (a screenshot of a "
            "website or app) | \"menu\" (a menu, price list or product list) | \"logo\" | "
            "\"photo\" | \"other\",\n \"style\":")))
            << asked.content().toStdString();
        EXPECT_TRUE(asked.content().contains(QStringLiteral(
            " \"content\":\"the useful text you can read, e.g. every menu item with its price and "
            "description, one per line. Empty if none.\"}")));
    }
}

TEST_F(AppPhotosTest, PlacesPhotosAsCoverLogoAndGallery) {
    const std::string ref = "/files/abc.jpg";
    const QString reference = QString::fromStdString(ref);
    const Block hero =
        photoBlock(Json{{"type", "hero"}, {"title", "Hi"}, {"text", "There"}, {"image", "/files/old.jpg"}});
    const Block contact = photoBlock(Json{{"type", "contact"}, {"title", "Find us"}});
    Json coverMade{
        {"type", "hero"}, {"title", "Rosa's Kitchen"}, {"text", "Fresh every day"}, {"image", ref}};
    Json galleryMade{{"type", "gallery"}, {"title", "Gallery"}, {"images", Json::array({ref})}};
    // Copied from the old hero with only the image exchanged, so the test fails if placing a cover
    // also overwrites the title or text the block already had.
    Json heroReplaced = hero.map;
    heroReplaced["image"] = ref;
    Json galleryGrown = galleryJson(2);
    galleryGrown["images"].push_back(ref);

    struct Case {
        const char* what;
        std::vector<PageSpec> pages;
        const char* use;
        const char* note;
        std::vector<PageSpec> pagesAfter;
        // An empty optional means the site setting must be absent, not merely blank. Gallery cases
        // expect neither setting, a cover sets only the first and a logo only the second.
        std::optional<std::string> heroSetting;
        std::optional<std::string> logoSetting;
    };
    // A cover reuses the first hero block where it stands, even behind a text block, and a new one
    // goes to the front; without pages only the setting is written. A logo leaves the pages alone.
    // A gallery is looked for on every page before one is made on the first: blocks A, contact, B
    // become A, gallery, contact, B, and without a contact block it goes last.
    const std::vector<Case> cases{
        {"cover into the first hero block",
         {photoPage("home", "Home", {photoTextBlock("A"), hero})},
         "hero",
         "New cover photo at the top of the home page.",
         {photoPage("home", "Home", {photoTextBlock("A"), photoBlock(heroReplaced)})},
         ref,
         std::nullopt},
        {"a new cover block put first",
         {photoPage("home", "Home", {photoTextBlock("A")})},
         "hero",
         "New cover photo at the top of the home page.",
         {photoPage("home", "Home", {photoBlock(coverMade), photoTextBlock("A")})},
         ref,
         std::nullopt},
        {"cover of an app without pages",
         {},
         "hero",
         "New cover photo at the top of the home page.",
         {},
         ref,
         std::nullopt},
        {"logo",
         {photoPage("home", "Home", {photoTextBlock("A")})},
         "logo",
         "New logo, in the menu bar and on the manager page.",
         {photoPage("home", "Home", {photoTextBlock("A")})},
         std::nullopt,
         ref},
        {"into the first page that has a gallery",
         {photoPage("home", "Home", {photoTextBlock("A")}),
          photoPage("about", "About us", {photoBlock(galleryJson(2))})},
         "gallery",
         "Added the photo to the gallery on “About us”.",
         {photoPage("home", "Home", {photoTextBlock("A")}),
          photoPage("about", "About us", {photoBlock(galleryGrown)})},
         std::nullopt,
         std::nullopt},
        {"a new gallery just before the contact block",
         {photoPage("home", "Home", {photoTextBlock("A"), contact, photoTextBlock("B")})},
         "gallery",
         "Added a photo gallery to “Home”, with this photo.",
         {photoPage("home", "Home",
                    {photoTextBlock("A"), photoBlock(galleryMade), contact, photoTextBlock("B")})},
         std::nullopt,
         std::nullopt},
        {"a new gallery at the end",
         {photoPage("home", "Home", {photoTextBlock("A")})},
         "gallery",
         "Added a photo gallery to “Home”, with this photo.",
         {photoPage("home", "Home", {photoTextBlock("A"), photoBlock(galleryMade)})},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const AppSpec spec = photoSite(each.pages);
        const std::optional<PlacedPhoto> placed =
            AppsManager::placePhoto(spec, reference, QString::fromUtf8(each.use));
        ASSERT_TRUE(placed);
        EXPECT_TRUE(placed->placed);
        EXPECT_EQ(placed->note, QString::fromUtf8(each.note));
        EXPECT_EQ(placed->spec.pages, each.pagesAfter);
        // A null pointer stands for a setting that was never made; turning it into an optional
        // lets one comparison cover both presence and value.
        const std::string* heroValue = placed->spec.siteValue("hero");
        EXPECT_EQ(heroValue ? std::optional<std::string>(*heroValue) : std::nullopt, each.heroSetting);
        const std::string* logoValue = placed->spec.siteValue("logo");
        EXPECT_EQ(logoValue ? std::optional<std::string>(*logoValue) : std::nullopt, each.logoSetting);
    }
}

TEST_F(AppPhotosTest, SaysSoWhenAGalleryPhotoFindsNoRoom) {
    const QString reference = QStringLiteral("/files/abc.jpg");
    std::vector<Block> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(photoTextBlock("Part " + std::to_string(i)));
    std::vector<Block> withContact = twelve;
    // Replaces a block instead of adding one, so the page stays at 12. A contact block changes
    // where a gallery would go, not whether there is room for it.
    withContact[5] = photoBlock(Json{{"type", "contact"}, {"title", "Find us"}});
    struct Case {
        const char* what;
        std::vector<PageSpec> pages;
        const char* note;
    };
    // The full gallery is on the second page while the first has one block. The expected refusal
    // shows that an existing gallery settles the matter: no second gallery is started on the page
    // with room.
    const std::vector<Case> cases{
        {"a gallery of 24 photos",
         {photoPage("home", "Home", {photoTextBlock("A")}),
          photoPage("photos", "Photos", {photoBlock(galleryJson(24))})},
         "The gallery on “Photos” already holds 24 photos, so this photo wasn’t added."},
        {"a first page of 12 blocks and no contact block",
         {photoPage("home", "Home", twelve)},
         "“Home” has no room for a photo gallery (12 sections at most), so this photo wasn’t added."},
        {"a first page of 12 blocks with a contact block among them",
         {photoPage("home", "Home", withContact)},
         "“Home” has no room for a photo gallery (12 sections at most), so this photo wasn’t added."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const AppSpec spec = photoSite(each.pages);
        const std::optional<PlacedPhoto> placed =
            AppsManager::placePhoto(spec, reference, QStringLiteral("gallery"));
        ASSERT_TRUE(placed);
        // Lack of room is still an answer: the result is present, says the photo was not placed,
        // explains why, and hands back a spec equal to the one given.
        EXPECT_FALSE(placed->placed);
        EXPECT_EQ(placed->note, QString::fromUtf8(each.note));
        EXPECT_EQ(placed->spec, spec);
    }
    // No result at all is the other outcome, for a gallery photo on a site without pages and for a
    // use that is not a placement, here "ai". Callers must test the optional before reading the
    // note.
    EXPECT_FALSE(AppsManager::placePhoto(photoSite({}), reference, QStringLiteral("gallery")));
    EXPECT_FALSE(
        AppsManager::placePhoto(photoSite({photoPage("home", "Home", {})}), reference, QStringLiteral("ai")));
}

TEST(MenuTableRule, PicksTheFirstPublicListWithMoneyElseTheFirstPublicList) {
    // Builds a table with a name field and, on request, a money field after it; the flags set the
    // two properties that can rule a table out.
    const auto table = [](std::string id, bool single, bool see, bool money) {
        TableSpec t;
        t.id = std::move(id);
        t.title = t.id;
        t.single = single;
        t.access.see = see;
        FieldSpec name;
        name.id = "name";
        t.fields.push_back(name);
        if (money) {
            FieldSpec price;
            price.id = "price";
            price.type = "money";
            t.fields.push_back(price);
        }
        return t;
    };
    struct Case {
        const char* what;
        std::vector<TableSpec> tables;
        std::optional<std::string> menu;
    };
    // In the first case "team" comes earlier and is public, yet "dishes" wins by its money field.
    // In the second, "costs" has money but is not visible and "shop" has money but is single, so
    // the plain "team" is taken.
    const std::vector<Case> cases{
        {"money wins over order",
         {table("team", false, true, false), table("dishes", false, true, true)},
         "dishes"},
        {"private and single tables are passed over",
         {table("costs", false, false, true), table("shop", true, true, true),
          table("team", false, true, false)},
         "team"},
        {"nothing customers see",
         {table("costs", false, false, true), table("shop", true, true, true)},
         std::nullopt},
        {"no tables", {}, std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        AppSpec spec;
        spec.tables = each.tables;
        const TableSpec* menu = menuTableOf(spec);
        EXPECT_EQ(menu ? std::optional<std::string>(menu->id) : std::nullopt, each.menu);
    }
}

TEST(PictureNotesQuote, MakesNotesOneQuotedLineOfAtMost600Characters) {
    struct Case {
        const char* what;
        QString notes;
        QString quoted;
    };
    const QString six = QString(600, QLatin1Char('a'));
    // A run of line breaks becomes one space: after "(menu);" the run \r\n\n gives one, and the
    // space already before "content" makes two. Inner double quotes turn into single ones, so the
    // outer pair stays the only one. The limit counts the notes alone: 600 characters come out as
    // 602 with the quotes, while 601 are cut to 600 plus an ellipsis, 603 in all.
    const std::vector<Case> cases{
        {"breaks and quotes", QStringLiteral("Picture (menu);\r\n\n content: \"Soup\"\nTea"),
         QStringLiteral("\"Picture (menu);  content: 'Soup' Tea\"")},
        {"600 stay whole", six, QLatin1Char('"') + six + QLatin1Char('"')},
        {"601 are cut", six + QStringLiteral("b"), QLatin1Char('"') + six + QStringLiteral("…\"")},
        {"empty", QString(), QStringLiteral("\"\"")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(clipPictureNotes(each.notes), each.quoted);
    }
}

} // namespace
} // namespace harlune::testing
