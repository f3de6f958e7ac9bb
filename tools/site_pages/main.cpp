// Prints what the site pages are made of, for node checks that render them:
//   designs                                   JSON array of the 30 designs with their parts and sheets
//   shell <layout.json> [--manager] [--theme N] [--palette P] [--seo seo.json]
//         [--preview-rev R --preview-token T]  the page shell
//   paused <layout.json>                      the paused page
//   screen <layout.json> <qr.svg>             the TV screen page
//   template <id>                             the layout JSON of a built-in template app
// Exit code 2 on a bad command line or unreadable file.

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/app_web.h"
#include "harlune_model/apps/restaurant_design.h"
#include "harlune_model/apps/restaurant_theme.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "platform/json/json.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each command reads its files, builds one page or JSON value with the model library and writes it
// to standard output, without a server or an event loop. main picks the command by its first word
// and passes the remaining words on; each print function checks their number itself and returns
// the exit code. Complaints go to standard error, so standard output carries only the page or the
// JSON. This function returns the failure code, which lets a caller report and leave in one
// statement.
int usage() {
    std::fputs("usage: harlune_site_pages_tool designs | shell <layout.json> [--manager] [--theme N] "
               "[--palette P] [--seo seo.json] [--preview-rev R --preview-token T] | paused <layout.json> | "
               "screen <layout.json> <qr.svg> | template <id>\n",
               stderr);
    return 2;
}

// No value means the file could not be opened; an empty file gives empty bytes, which count as
// read.
std::optional<QByteArray> readFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// An unreadable file and text that does not parse both come back as no value, so callers cannot
// tell them apart and their messages cover both.
std::optional<Json> readJsonArg(const QString& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return platform::parseJson(*bytes);
}

// Writes the UTF-8 bytes by length and adds no newline, so the output is exactly the page.
// printJson does end its line.
void printText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
}

void printJson(const Json& value) {
    const std::string text = platform::dumpJson(value);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int printDesigns() {
    Json list = Json::array();
    // Each design in its first palette, with the whole sheet a page wearing it gets.
    for (const harlune::RestaurantTheme& theme : harlune::RestaurantTheme::catalog()) {
        // The pointer is used as it comes, so each theme of the catalog must have a design; a
        // theme without one would crash this command.
        const harlune::RestaurantDesign* design = theme.design();
        Json parts = Json::object();
        for (const auto& [name, markup] : harlune::designParts(*design))
            parts[std::string(name)] = std::string(markup);
        Json palettes = Json::array();
        for (const int palette : design->palettes())
            palettes.push_back(palette);
        list.push_back({{"id", design->id()},
                        {"name", std::string(design->name())},
                        {"palettes", palettes},
                        {"skeleton", std::string(design->skeleton())},
                        {"parts", parts},
                        {"css", theme.css()}});
    }
    printJson(list);
    return 0;
}

int printShell(const std::vector<QString>& args) {
    if (args.empty())
        return usage();
    const auto layout = readJsonArg(args[0]);
    if (!layout) {
        std::fputs("cannot read the layout\n", stderr);
        return 2;
    }
    // The flags only fill these values; preview and theme are put together after the loop, so the
    // order of the flags does not matter and a repeated flag takes its last value.
    harlune::PageShellOptions options;
    std::optional<int> theme;
    // Counts only together with --theme: given alone, --palette changes nothing.
    int palette = 1;
    std::optional<qint64> previewRev;
    std::optional<QString> previewToken;
    for (size_t i = 1; i < args.size(); ++i) {
        const QString& flag = args[i];
        // A flag that needs a value but stands last matches no branch below and ends in the usage
        // text. For "--theme 3 --palette 2", each branch steps over its value with ++i, so 3 and 2
        // are never read as flags.
        const bool hasValue = i + 1 < args.size();
        if (flag == QLatin1String("--manager")) {
            options.manager = true;
        } else if (flag == QLatin1String("--theme") && hasValue) {
            // Text that is not a number becomes 0 here without a message, and pick() below decides
            // whether there is such a theme.
            theme = args[++i].toInt();
        } else if (flag == QLatin1String("--palette") && hasValue) {
            palette = args[++i].toInt();
        } else if (flag == QLatin1String("--seo") && hasValue) {
            const auto seo = readJsonArg(args[++i]);
            // The object check comes first because value() throws on any other kind of JSON.
            if (!seo || !seo->is_object()) {
                std::fputs("cannot read the SEO block\n", stderr);
                return 2;
            }
            // The default is a null Json and not a string, since value() with a string default
            // throws when the key holds another type.
            options.seo = harlune::PageSeo{platform::stringOf(seo->value("title", Json())),
                                           platform::stringOf(seo->value("head", Json())),
                                           platform::stringOf(seo->value("body", Json()))};
        } else if (flag == QLatin1String("--preview-rev") && hasValue) {
            previewRev = args[++i].toLongLong();
        } else if (flag == QLatin1String("--preview-token") && hasValue) {
            previewToken = args[++i];
        } else {
            return usage();
        }
    }
    // One of the two flags is enough for a preview; the other then falls back to revision 0 or an
    // empty token.
    if (previewRev || previewToken)
        options.preview = harlune::PagePreview{previewRev.value_or(0), previewToken.value_or(QString())};
    if (theme) {
        // Without --theme this is skipped and the shell gets no theme override. A pair that pick()
        // does not know stops the command instead of printing a page in another look.
        options.restaurantTheme = harlune::RestaurantTheme::pick(theme, palette);
        if (!options.restaurantTheme) {
            std::fputs("no such theme or palette\n", stderr);
            return 2;
        }
    }
    printText(harlune::pageShell(harlune::AppSpec::fromJson(*layout), options));
    return 0;
}

int printPaused(const std::vector<QString>& args) {
    if (args.size() != 1)
        return usage();
    const auto layout = readJsonArg(args[0]);
    if (!layout)
        return usage();
    printText(harlune::pausedPage(harlune::AppSpec::fromJson(*layout)));
    return 0;
}

int printScreen(const std::vector<QString>& args) {
    if (args.size() != 2)
        return usage();
    const auto layout = readJsonArg(args[0]);
    // The picture is handed to the page as text, so the file must be an SVG in UTF-8; its content
    // is not checked here.
    const auto qr = readFileBytes(args[1]);
    if (!layout || !qr)
        return usage();
    printText(harlune::screenPage(harlune::AppSpec::fromJson(*layout), QString::fromUtf8(*qr)));
    return 0;
}

int printTemplate(const std::vector<QString>& args) {
    if (args.size() != 1)
        return usage();
    const auto* from = harlune::templateById(platform::toStdString(args[0]));
    if (!from) {
        std::fputs("no such template\n", stderr);
        return 2;
    }
    harlune::SetupAnswers details;
    // The app takes the template's own name, so the same id gives the same name on each run.
    details.name = from->name;
    details.features = {{"duz", false}};
    // Answers every photo lookup with nothing, so the printed layout does not depend on which
    // photos are at hand.
    const harlune::PhotoLookup noPhotos = [](std::string_view, bool) { return std::optional<std::string>(); };
    printJson(harlune::appFromTemplate(*from, true, details, noPhotos).spec.toJson());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before argv[1] is turned into a string, as that entry is null when no command
    // was given.
    if (argc < 2)
        return usage();
    const QString command = QString::fromLocal8Bit(argv[1]);
    std::vector<QString> args;
    for (int i = 2; i < argc; ++i)
        args.push_back(QString::fromLocal8Bit(argv[i]));
    // Extra words after designs make this test fail; no later test matches either, so the call
    // ends in the usage text. The other commands check their words themselves.
    if (command == QLatin1String("designs") && args.empty())
        return printDesigns();
    if (command == QLatin1String("shell"))
        return printShell(args);
    if (command == QLatin1String("paused"))
        return printPaused(args);
    if (command == QLatin1String("screen"))
        return printScreen(args);
    if (command == QLatin1String("template"))
        return printTemplate(args);
    return usage();
}
