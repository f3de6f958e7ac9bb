/*
 * Checks and stores an uploaded photo, works out where it goes in an app's layout, and asks a
 * vision model what a picture shows. A photo is stored first: savePhoto gives back a "/files/"
 * reference, and placePhoto writes such a reference into a changed copy of the layout. placePhoto
 * does no saving of its own, so the caller has to keep the layout it returns. The picture reader
 * is separate from both: it takes base64, asks for JSON and turns each loosely typed answer into a
 * field of PictureNotes, with a fallback where the answer doesn't fit.
 */
#include "harlune_apps/manager/app_photos.h"

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/spec_text.h"
#include "platform/json/json.h"
#include "platform/text/random_base36.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>
#include <utility>

namespace harlune {

namespace {

// 12 × 1024 × 1024 bytes. The refusal in savePhoto spells out "12 MB", so the two change together.
constexpr qsizetype kPhotoMostBytes = 12582912;
constexpr int kPhotoNameLength = 16;
constexpr std::size_t kPageMostBlocks = 12;
// The refusal sentence in placeInGallery spells out 24, so it has to change with this number.
constexpr std::size_t kGalleryMostImages = 24;
constexpr qsizetype kClipMost = 600;

// The photo's type by its first bytes, never by a name or a header the sender chose.
std::optional<QString> storedPhotoType(const QByteArray& bytes) {
    // Keeps the fixed indexes below, up to 9, inside the array. Empty or tiny input counts as no
    // known type.
    if (bytes.size() < 13)
        return std::nullopt;
    // Plain char may be signed, and then byte 0xFF would read as -1 and never equal 0xFF.
    const auto at = [&bytes](int index) { return static_cast<unsigned char>(bytes.at(index)); };
    if (at(0) == 0xFF && at(1) == 0xD8)
        return QStringLiteral("jpg");
    if (at(0) == 0x89 && at(1) == 0x50 && at(2) == 0x4E && at(3) == 0x47)
        return QStringLiteral("png");
    if (at(0) == 'G' && at(1) == 'I' && at(2) == 'F')
        return QStringLiteral("gif");
    // WebP sits in a RIFF container: bytes 4 to 7 hold a length that varies, so the format's own
    // letters start at byte 8.
    if (at(0) == 'R' && at(1) == 'I' && at(8) == 'W' && at(9) == 'E')
        return QStringLiteral("webp");
    return std::nullopt;
}

// A missing site value becomes an empty JSON string, so the block's "text" is a string either way.
Json textOrEmpty(const std::string* value) {
    return value ? Json(*value) : Json("");
}

Json coverBlock(const AppSpec& spec, const std::string& reference) {
    return Json{{"type", "hero"},
                {"title", spec.name},
                {"text", textOrEmpty(spec.siteValue("tagline"))},
                {"image", reference}};
}

// Gives an index rather than a pointer, so callers can use it both to change a block and as a
// place to insert one. With blocks hero, text, contact, "contact" gives 2.
std::optional<std::size_t> firstBlockOf(const PageSpec& page, std::string_view type) {
    for (std::size_t i = 0; i < page.blocks.size(); ++i) {
        if (page.blocks[i].type() == type)
            return i;
    }
    return std::nullopt;
}

QString quotedTitle(const std::string& title) {
    return QStringLiteral("“") + platform::toQString(title) + QStringLiteral("”");
}

// Takes the layout by value, changes that copy and moves it into the result. A home page that has
// a hero block keeps its title and text and gets a new image; otherwise a new hero goes in front
// of the other blocks.
PlacedPhoto placeCover(AppSpec spec, const std::string& reference) {
    if (!spec.pages.empty()) {
        PageSpec& page = spec.pages.front();
        if (const auto hero = firstBlockOf(page, "hero"))
            page.blocks[*hero].map["image"] = reference;
        else
            page.blocks.insert(page.blocks.begin(), Block{coverBlock(spec, reference)});
    }
    // The site value is set even when there are no pages, so the cover is recorded in the layout
    // either way.
    putSiteValue(spec.site, "hero", reference);
    return {QStringLiteral("New cover photo at the top of the home page."), std::move(spec), true};
}

std::optional<PlacedPhoto> placeInGallery(const AppSpec& given, const std::string& reference) {
    // Changes go into this copy, so a refusal can still hand back the layout exactly as it was
    // given.
    AppSpec spec = given;
    // The first page with a gallery decides: if that gallery is full the photo is refused, and
    // later pages are not tried.
    for (PageSpec& page : spec.pages) {
        const auto gallery = firstBlockOf(page, "gallery");
        if (!gallery)
            continue;
        // Operator [] adds "images" as null when the block has none. The check below turns that,
        // or any other value that isn't a list, into an empty list before it is counted and added
        // to.
        Json& images = page.blocks[*gallery].map["images"];
        if (!images.is_array())
            images = Json::array();
        // A full gallery keeps what it has; the owner hears that this photo found no room.
        if (images.size() >= kGalleryMostImages)
            return PlacedPhoto{QStringLiteral("The gallery on ") + quotedTitle(page.title) +
                                   QStringLiteral(" already holds 24 photos, so this photo wasn’t added."),
                               given, false};
        images.push_back(reference);
        return PlacedPhoto{QStringLiteral("Added the photo to the gallery on ") + quotedTitle(page.title) +
                               QStringLiteral("."),
                           std::move(spec), true};
    }
    // No page has a gallery at this point. Without pages there is nowhere to put one, which is
    // told apart from "no room" by giving nothing back.
    if (spec.pages.empty())
        return std::nullopt;
    PageSpec& page = spec.pages.front();
    const auto contact = firstBlockOf(page, "contact");
    // A new gallery goes just before the contact block, or at the end without one. With hero,
    // text, contact it goes in at 2 and contact moves to 3.
    const std::size_t at = contact ? *contact : page.blocks.size();
    // A full page has no room: a new block would push its last one off (or be cut off itself).
    if (page.blocks.size() >= kPageMostBlocks)
        return PlacedPhoto{quotedTitle(page.title) + QStringLiteral(" has no room for a photo gallery (") +
                               QString::number(kPageMostBlocks) +
                               QStringLiteral(" sections at most), so this photo wasn’t added."),
                           given, false};
    Json block{{"type", "gallery"}, {"title", "Gallery"}, {"images", Json::array({reference})}};
    page.blocks.insert(page.blocks.begin() + static_cast<std::ptrdiff_t>(at), Block{std::move(block)});
    return PlacedPhoto{QStringLiteral("Added a photo gallery to ") + quotedTitle(page.title) +
                           QStringLiteral(", with this photo."),
                       std::move(spec), true};
}

// Models don't keep to the type asked for, so any JSON value becomes trimmed text. A missing key
// or null gives an empty string, a number such as 12 gives "12", and ["Soup 4", null, 7] gives two
// lines, "Soup 4" and "7".
QString pictureText(const Json& answer, const char* key) {
    const auto found = answer.find(key);
    if (found == answer.end())
        return {};
    if (found->is_string())
        return platform::toQString(found->get<std::string>()).trimmed();
    if (found->is_array()) {
        QStringList lines;
        for (const Json& item : *found) {
            if (item.is_string())
                lines.append(platform::toQString(item.get<std::string>()));
            else if (!item.is_null())
                lines.append(platform::toQString(item.dump()));
        }
        return lines.join(QLatin1Char('\n')).trimmed();
    }
    if (found->is_null())
        return {};
    return platform::toQString(found->dump()).trimmed();
}

} // namespace

// Two kinds of failure: a photo the owner can replace comes back as a sentence in `error`, while a
// folder or file that can't be written throws.
SavedPhoto AppsManager::savePhoto(qint64 appId, const QByteArray& bytes) const {
    // Exactly 12582912 bytes still passes; one more is refused.
    if (bytes.size() > kPhotoMostBytes)
        return {QStringLiteral("That photo is too big (12 MB at most)."), std::nullopt};
    const std::optional<QString> type = storedPhotoType(bytes);
    if (!type)
        return {QStringLiteral("Use a JPG, PNG or WebP photo."), std::nullopt};
    const QString folder = filesDir(appId);
    // mkpath also succeeds when the folder is already there, so this serves the first photo and
    // later ones alike.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("the app's files folder could not be made");
    // The name is 16 random characters plus the type found in the bytes. The sender's own file
    // name plays no part.
    const QString name = platform::randomBase36(kPhotoNameLength) + QLatin1Char('.') + *type;
    // Written under a temporary name, synced and renamed: a reader of "/files/" never sees half a photo.
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("the photo could not be written: " + file.errorString().toStdString());
    return {std::nullopt, QStringLiteral("/files/") + name};
}

// Gives nothing back when `use` is none of the three words, or when a gallery is wanted in a
// layout without pages. A result with `placed` false is different: there was a place, but no room.
std::optional<PlacedPhoto> AppsManager::placePhoto(const AppSpec& spec, const QString& reference,
                                                   const QString& use) {
    const std::string ref = platform::toStdString(reference);
    if (use == QLatin1String("hero"))
        return placeCover(spec, ref);
    if (use == QLatin1String("logo")) {
        // A logo lives only in the site values, so no page or block changes and it can't run out
        // of room.
        AppSpec changed = spec;
        putSiteValue(changed.site, "logo", ref);
        return PlacedPhoto{QStringLiteral("New logo, in the menu bar and on the manager page."),
                           std::move(changed), true};
    }
    if (use == QLatin1String("gallery"))
        return placeInGallery(spec, ref);
    return std::nullopt;
}

// The pointer leads into `spec`, so it is valid only while that layout lives and its tables stay
// unchanged. With a visible "events" table without prices and then a "menu" table with a money
// field, the result is "menu"; without that field it is "events".
const TableSpec* menuTableOf(const AppSpec& spec) {
    const TableSpec* firstSeen = nullptr;
    for (const TableSpec& table : spec.tables) {
        if (table.single || !table.access.see)
            continue;
        for (const FieldSpec& field : table.fields) {
            if (field.type == "money")
                return &table;
        }
        if (!firstSeen)
            firstSeen = &table;
    }
    return firstSeen;
}

QString clipPictureNotes(const QString& notes) {
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    QString text = notes;
    // A whole run of breaks becomes one space, so a blank line doesn't leave two. This comes
    // before the cut, so the limit counts the shortened text.
    text.replace(breaks, QStringLiteral(" "));
    // A double quote inside the notes would end the quoted text early in the prompt.
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    // Longer notes come out as 603 characters: 600 of text, the "…" and the two quotes.
    if (text.size() > kClipMost) {
        text.truncate(kClipMost);
        text.append(QStringLiteral("…"));
    }
    return QLatin1Char('"') + text + QLatin1Char('"');
}

namespace AppBuilder {

// The parameters are taken by value so they live in the coroutine's frame across the wait for the
// model.
QCoro::Task<PictureNotes> readPicture(AskFunction ask, QString image, std::optional<QString> model) {
    static const QString prompt = QString::fromUtf8(
        "Look at this picture. The user wants an app/website and shared it to show what they like or what "
        "they "
        "have.\n"
        "Reply with JSON:\n"
        R"~({"kind":"website" (a screenshot of a website or app) | "menu" (a menu, price list or product list) | )~"
        R"~("logo" | "photo" | "other",)~"
        "\n"
        R"~( "style":"the look in a few words (layout, mood, shapes)",)~"
        "\n"
        R"~( "accent":"#rrggbb main brand or button colour",)~"
        "\n"
        R"~( "dark":true if the background is dark,)~"
        "\n"
        R"~( "font":"sans" | "serif" | "rounded",)~"
        "\n"
        R"~( "content":"the useful text you can read, e.g. every menu item with its price and description, one )~"
        R"~(per line. Empty if none."})~");
    static const QRegularExpression accentPattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));

    AskForJsonOptions options;
    options.images = QStringList{std::move(image)};
    options.model = std::move(model);
    const Json answer = co_await askForJson(std::move(ask), prompt, std::move(options));

    PictureNotes notes;
    const auto kind = answer.find("kind");
    notes.kind = slugId(kind == answer.end() ? Json() : *kind, "other");
    notes.style = platform::toStdString(pictureText(answer, "style"));
    // The colour counts only in the form "#1A2b3C". Anything else, such as "blue" or "#fff",
    // leaves notes.accent at its default.
    const QString accent = pictureText(answer, "accent");
    if (accentPattern.match(accent).hasMatch())
        notes.accent = platform::toStdString(accent);
    const auto dark = answer.find("dark");
    // Only a real JSON true counts. The string "true", a number or a missing key all give false.
    notes.dark = dark != answer.end() && dark->is_boolean() && dark->get<bool>();
    const auto font = answer.find("font");
    const std::string fontName = font != answer.end() && font->is_string() ? font->get<std::string>() : "";
    // Anything but the two other known names, including a missing or non-text answer, becomes
    // "sans".
    notes.font = fontName == "serif" || fontName == "rounded" ? fontName : "sans";
    notes.content = platform::toStdString(pictureText(answer, "content"));
    co_return notes;
}

} // namespace AppBuilder

} // namespace harlune
