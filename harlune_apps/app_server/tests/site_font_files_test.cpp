// The shipped font files read by the reference tools: each restaurant face decoded by woff2_decompress and
// read by fontTools must be the family its design's sheet declares, and the interface face must carry its
// weight axis and the characters its font-face rule promises.
#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"
#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace harlune;
using namespace std::chrono_literals;
using platform::testing::runTask;

namespace {

constexpr char kFontToolPython[] = "/usr/bin/python3";

// For each font file given: its family names (name IDs 1 and 16, every platform), weight class, italic flag,
// variation axes and mapped code points, as one JSON object keyed by the file's base name.
constexpr char kFontReader[] = R"py(
import json, os, sys
from fontTools.ttLib import TTFont
out = {}
for path in sys.argv[1:]:
    font = TTFont(path)
    os2 = font["OS/2"]
    out[os.path.splitext(os.path.basename(path))[0]] = {
        "families": sorted({n.toUnicode(errors="replace") for n in font["name"].names if n.nameID in (1, 16)}),
        "weight": os2.usWeightClass,
        "italic": bool(os2.fsSelection & 1),
        "axes": {a.axisTag: [a.minValue, a.maxValue] for a in font["fvar"].axes} if "fvar" in font else {},
        "cmap": sorted(font.getBestCmap()),
    }
print(json.dumps(out))
)py";

// The range the interface face's font-face rule declares.
constexpr char kInterfaceRange[] =
    "U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,"
    "U+0329,U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD";
// What the Latin subset of the interface face leaves to the next face although the range names it: control
// and invisible format characters, most wide spaces, rarer punctuation, U+0329, U+2215 and U+FFFD.
constexpr char kInterfaceGaps[] =
    "U+0001-001F,U+007F-009F,U+00AD,U+0329,U+2000-2001,U+2003-2008,U+200A,U+200C-2012,"
    "U+2015-2017,U+201B,U+201F-2021,U+2023-2025,U+2027-2031,U+2034-2038,U+203B-2043,"
    "U+2045-206F,U+2215,U+FFFD";

// Faces cut from a variable font whose name table kept the family name of the source's default instance; the
// sheets name the family without it. The browser goes by the sheet's name, so these are the same face.
const std::map<std::string, std::string> kInstanceFamilies = {
    {"bodoni-moda", "Bodoni Moda 11pt"},
    {"bricolage-grotesque", "Bricolage Grotesque 96pt ExtraBold"},
    {"cormorant-garamond", "Cormorant Garamond Light"},
    {"dm-sans", "DM Sans 9pt"},
    {"manrope", "Manrope ExtraLight"},
    {"nunito", "Nunito ExtraLight"},
    {"outfit", "Outfit Thin"},
    {"quicksand", "Quicksand Light"},
    {"rubik", "Rubik Light"},
    {"space-grotesk", "Space Grotesk Light"},
};

QString shippedFontsFolder() {
    return platform::testing::sourcePath(QStringLiteral(APP_SERVER_FONTS));
}

std::set<uint> rangeCodePoints(const char* ranges) {
    std::set<uint> points;
    for (const QString& part : QString::fromLatin1(ranges).split(QLatin1Char(','))) {
        const QStringList ends = part.mid(2).split(QLatin1Char('-'));
        const uint first = ends.front().toUInt(nullptr, 16);
        const uint last = ends.back().toUInt(nullptr, 16);
        for (uint c = first; c <= last; ++c)
            points.insert(c);
    }
    return points;
}

// The restaurant fonts every design's sheet declares: file base name to family, in the sheets' order.
struct DeclaredFonts {
    std::map<std::string, std::string> families;
    std::vector<std::string> problems;
};

DeclaredFonts declaredFonts() {
    static const QRegularExpression face(QStringLiteral(R"re(@font-face\{([^}]*)\})re"));
    static const QRegularExpression family(QStringLiteral(R"re(font-family:"([^"]+)")re"));
    static const QRegularExpression file(
        QStringLiteral(R"re(url\(/fonts/restaurant/([a-z0-9-]+)\.woff2\))re"));
    DeclaredFonts declared;
    for (const RestaurantDesign* design : restaurantDesigns()) {
        const std::string_view css = design->css();
        const QString sheet = QString::fromUtf8(css.data(), static_cast<qsizetype>(css.size()));
        int faces = 0;
        for (const QRegularExpressionMatch& rule : face.globalMatch(sheet)) {
            ++faces;
            const QRegularExpressionMatch named = family.match(rule.captured(1));
            const QRegularExpressionMatch source = file.match(rule.captured(1));
            if (!named.hasMatch() || !source.hasMatch()) {
                declared.problems.push_back(std::to_string(design->id()) +
                                            ": a font-face rule without family or file");
                continue;
            }
            const std::string name = source.captured(1).toStdString();
            const std::string familyName = named.captured(1).toStdString();
            const auto [at, added] = declared.families.emplace(name, familyName);
            if (!added && at->second != familyName)
                declared.problems.push_back(name + " is both " + at->second + " and " + familyName);
        }
        if (faces != 2)
            declared.problems.push_back(std::to_string(design->id()) + " declares " + std::to_string(faces) +
                                        " fonts");
    }
    return declared;
}

platform::CapturedRun runFontTool(const QString& program, const QStringList& arguments,
                                  const QString& folder = {}) {
    platform::ProcessCommand command;
    command.program = program;
    command.arguments = arguments;
    command.workingDirectory = folder;
    return runTask(platform::runAndCapture(command, 60s), 90s);
}

// What fontTools reads in every shipped font after woff2_decompress has decoded a copy of it; nullopt with
// the reason when a tool is missing, an object holding "error" when decoding or reading failed.
struct FontReadings {
    std::optional<Json> fonts;
    std::string missingTool;
    std::string error;
};

FontReadings readFonts() {
    FontReadings readings;
    const QString decompress = QStandardPaths::findExecutable(QStringLiteral("woff2_decompress"));
    if (decompress.isEmpty()) {
        readings.missingTool = "woff2_decompress (Debian woff2) is not installed";
        return readings;
    }
    if (!QFile::exists(QLatin1String(kFontToolPython)) ||
        !runFontTool(QLatin1String(kFontToolPython),
                     {QStringLiteral("-c"), QStringLiteral("import fontTools")})
             .exit.succeeded()) {
        readings.missingTool = "python3 with fontTools (Debian python3-fonttools) is not installed";
        return readings;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        readings.error = "no temporary folder";
        return readings;
    }
    QStringList sources = {QDir(shippedFontsFolder()).filePath(QStringLiteral("inter-5.3.0.woff2"))};
    const QDir restaurant(QDir(shippedFontsFolder()).filePath(QStringLiteral("restaurant")));
    for (const QString& name : restaurant.entryList({QStringLiteral("*.woff2")}, QDir::Files, QDir::Name))
        sources << restaurant.filePath(name);
    QStringList decoded;
    for (const QString& source : sources) {
        const QString copy = QDir(work.path()).filePath(QFileInfo(source).fileName());
        if (!QFile::copy(source, copy)) {
            readings.error = "cannot copy " + source.toStdString();
            return readings;
        }
        const platform::CapturedRun decoding = runFontTool(decompress, {copy}, work.path());
        const QString ttf = copy.chopped(QStringLiteral(".woff2").size()) + QStringLiteral(".ttf");
        if (!decoding.exit.succeeded() || !QFile::exists(ttf)) {
            readings.error = "woff2_decompress failed on " + source.toStdString() + ": " +
                             decoding.standardError.toStdString();
            return readings;
        }
        decoded << ttf;
    }
    const platform::CapturedRun reading =
        runFontTool(QLatin1String(kFontToolPython),
                    QStringList{QStringLiteral("-c"), QLatin1String(kFontReader)} + decoded);
    if (!reading.exit.succeeded() || reading.truncated) {
        readings.error = "fontTools failed: " + reading.standardError.toStdString();
        return readings;
    }
    readings.fonts = platform::parseJson(reading.standardOutput);
    if (!readings.fonts || !readings.fonts->is_object())
        readings.error = "fontTools printed no JSON object";
    return readings;
}

const FontReadings& fontReadings() {
    static const FontReadings readings = readFonts();
    return readings;
}

} // namespace

TEST(SiteFontFiles, EverySheetNamesTwoShippedFiles) {
    const DeclaredFonts declared = declaredFonts();
    EXPECT_EQ(declared.problems, std::vector<std::string>());
    std::set<std::string> shipped;
    const QDir restaurant(QDir(shippedFontsFolder()).filePath(QStringLiteral("restaurant")));
    for (const QString& name : restaurant.entryList({QStringLiteral("*.woff2")}, QDir::Files))
        shipped.insert(name.chopped(6).toStdString());
    std::set<std::string> named;
    for (const auto& [file, family] : declared.families)
        named.insert(file);
    // Every sheet's file is shipped, and no shipped file is left unused.
    EXPECT_EQ(named, shipped);
    EXPECT_EQ(named.size(), 30u);
}

TEST(SiteFontFiles, RestaurantFilesHoldTheFamiliesTheirSheetsName) {
    const FontReadings& readings = fontReadings();
    if (!readings.missingTool.empty())
        GTEST_SKIP() << readings.missingTool;
    ASSERT_TRUE(readings.fonts) << readings.error;
    for (const auto& [file, family] : declaredFonts().families) {
        ASSERT_TRUE(readings.fonts->contains(file)) << file;
        const Json& font = readings.fonts->at(file);
        const auto families = font.at("families").get<std::vector<std::string>>();
        const auto instance = kInstanceFamilies.find(file);
        const std::string expected = instance == kInstanceFamilies.end() ? family : instance->second;
        EXPECT_NE(std::find(families.begin(), families.end(), expected), families.end())
            << file << " holds " << ::testing::PrintToString(families) << ", its sheet names " << family;
        EXPECT_EQ(expected.rfind(family, 0), 0u) << file;
        // The sheets declare the regular upright face of each family.
        EXPECT_EQ(font.at("weight").get<int>(), 400) << file;
        EXPECT_FALSE(font.at("italic").get<bool>()) << file;
    }
}

TEST(SiteFontFiles, InterfaceFaceHasItsWeightAxisAndCharacters) {
    const FontReadings& readings = fontReadings();
    if (!readings.missingTool.empty())
        GTEST_SKIP() << readings.missingTool;
    ASSERT_TRUE(readings.fonts) << readings.error;
    ASSERT_TRUE(readings.fonts->contains("inter-5.3.0"));
    const Json& font = readings.fonts->at("inter-5.3.0");
    EXPECT_NE(std::find(font.at("families").begin(), font.at("families").end(), "Inter"),
              font.at("families").end());
    // The manager page declares font-weight 100 900 for this one file.
    const Json& axes = font.at("axes");
    EXPECT_TRUE(axes.contains("wght")) << "the interface face has no weight axis: a static face";
    if (axes.contains("wght")) {
        EXPECT_EQ(axes.at("wght"), Json::array({100.0, 900.0}));
    }
    const auto mapped = font.at("cmap").get<std::set<uint>>();
    const std::set<uint> gaps = rangeCodePoints(kInterfaceGaps);
    std::string missing;
    for (const uint c : rangeCodePoints(kInterfaceRange)) {
        if (!mapped.contains(c) && !gaps.contains(c))
            missing += QStringLiteral(" U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper().toStdString();
    }
    EXPECT_EQ(missing, "") << "declared but not in the face";
}
