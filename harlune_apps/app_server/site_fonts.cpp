/*
 * Turns a font path into the bytes of a compiled-in WOFF2 resource, by way of fontResourceOf,
 * which compares the path with a fixed list and builds a resource name only on a match.
 */
#include "harlune_apps/app_server/site_fonts.h"

#include <QFile>
#include <QString>

#include <array>
#include <string_view>

namespace harlune {

namespace {

// The families the restaurant designs name, each the regular weight of its Latin letters.
constexpr std::array<std::string_view, 30> kRestaurantFontFamilies = {
    "amiri",
    "archivo-black",
    "barlow-condensed",
    "bodoni-moda",
    "bowlby-one-sc",
    "bricolage-grotesque",
    "caveat",
    "comfortaa",
    "cormorant-garamond",
    "crimson-pro",
    "dm-sans",
    "fraunces",
    "ibm-plex-mono",
    "italiana",
    "karla",
    "lora",
    "manrope",
    "nunito",
    "oswald",
    "outfit",
    "patrick-hand",
    "playfair-display",
    "quicksand",
    "rubik",
    "sora",
    "space-grotesk",
    "space-mono",
    "spectral",
    "syne",
    "zen-kaku-gothic-new",
};

// The resource of a known font path, empty for any other path.
QString fontResourceOf(QStringView path) {
    if (path == QLatin1String(kInterfaceFontPath))
        return QStringLiteral(":/harlune_app_server/fonts/inter-5.3.0.woff2");
    const QLatin1String folder(kRestaurantFontFolder);
    const QLatin1String extension(".woff2");
    if (!path.startsWith(folder) || !path.endsWith(extension))
        return {};
    // For "/fonts/restaurant/lora.woff2" this is 28 - 18 - 6 = 4 characters from position 18,
    // "lora". The length cannot go negative, as the folder ends in "/" and the extension starts
    // with ".", so the two cannot overlap.
    const QStringView family = path.sliced(folder.size(), path.size() - folder.size() - extension.size());
    for (const std::string_view known : kRestaurantFontFamilies) {
        // The whole name must equal an entry, so a new family needs both its resource and a line
        // in the list.
        if (family == QLatin1String(known.data(), qsizetype(known.size())))
            return QStringLiteral(":/harlune_app_server/fonts/restaurant/") + family.toString() + extension;
    }
    return {};
}

} // namespace

std::optional<QByteArray> fontBytes(QStringView path) {
    const QString resource = fontResourceOf(path);
    if (resource.isEmpty())
        return std::nullopt;
    QFile file(resource);
    // A listed family whose resource is missing gives none, just as an unknown path does, and does
    // not stop the process.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace harlune
