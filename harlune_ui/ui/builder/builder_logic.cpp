/*
 * Holds the builder's decisions that need no model or view: grid sizes, colours and contrast,
 * access keys, shortened texts, and the wording of list heads, run states and outcomes. Its
 * functions work from their arguments and fixed tables and change no shared state, so the page can
 * call them on each rebuild. Some pairs have to stay in step: the card widths use the column
 * counts of the same grid, and the access labels follow the order of the access keys.
 */
#include "harlune_ui/ui/builder/builder_logic.h"

#include "harlune_ui/ui/builder/builder_words.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>

namespace harlune::ui {

// Takes the text up to the first grapheme boundary, so a letter with combining marks stays whole;
// " cafe" gives "C". If no boundary is found, the whole trimmed name is used.
QString swatchLetter(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

// The upper steps are exclusive and the lowest is inclusive: 1000 gives 3 columns, 700 gives 2 and
// 520 gives 2.
int templateColumns(double width) {
    if (width > 1000)
        return 4;
    if (width > 700)
        return 3;
    if (width >= 520)
        return 2;
    return 1;
}

// Takes the gaps between the columns off before dividing: at 1014 there are 4 columns and 3 gaps,
// so (1014 - 42) / 4 = 243. A negative result becomes 0.
double templateCardWidth(double width) {
    const int columns = templateColumns(width);
    return std::max(0.0, (width - 14.0 * (columns - 1)) / columns);
}

int stylePickerColumns(double width) {
    if (width > 900)
        return 4;
    if (width > 560)
        return 3;
    return 2;
}

// The same sum with gaps of 10: at 930 there are 4 columns, so (930 - 30) / 4 = 225. At width 0
// the gap alone would give -5, which becomes 0.
double stylePickerCardWidth(double width) {
    const int columns = stylePickerColumns(width);
    return std::max(0.0, (width - (columns * 10.0 - 10.0)) / columns);
}

// The length must be exactly 7, so short forms such as "#FFF" give black although they are
// readable hexadecimal. The first character is skipped without being checked.
QColor styleColour(const QString& text) {
    bool ok = false;
    const uint value = text.mid(1).toUInt(&ok, 16);
    if (!ok || text.size() != 7)
        return QColor(0, 0, 0);
    return QColor::fromRgb(0xFF000000u | value);
}

namespace {

double channel(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminanceOf(const QColor& colour) {
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The order of the two luminances does not matter. The added 0.05 keeps the divisor above zero:
// white on black is 1.05 / 0.05 = 21.
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    return contrast(luminanceOf(a), luminanceOf(b));
}

// The 1.0 is the luminance of white. Pure yellow has about 0.93, which is a contrast of only about
// 1.07 with white, so near-black wins; a tie goes to white.
QColor readableInk(const QColor& colour) {
    static const QColor nearBlack(0x11, 0x18, 0x27);
    const double l = luminanceOf(colour);
    return contrast(l, 1.0) >= contrast(l, luminanceOf(nearBlack)) ? QColor(Qt::white) : nearBlack;
}

// Caps the radius at 10: 8 stays 8, while 11 and 24 both give 10.
int swatchSquareRadius(int styleRadius) {
    return styleRadius < 11 ? styleRadius : 10;
}

QString accessKey(const Access& access) {
    return QString::fromLatin1(access.see ? "true" : "false") +
           QString::fromLatin1(access.add ? "true" : "false");
}

// Reads the two ends of the key, so "truefalse" is see without add. A text with "true" at neither
// end gives no access.
Access accessFromKey(const QString& key) {
    return Access{key.startsWith(QLatin1String("true")), key.endsWith(QLatin1String("true"))};
}

const QStringList& accessKeys() {
    static const QStringList keys{QStringLiteral("falsefalse"), QStringLiteral("truefalse"),
                                  QStringLiteral("falsetrue"), QStringLiteral("truetrue")};
    return keys;
}

// The labels stand in the order of accessKeys(), so a change to one list needs the same change in
// the other. An unknown key gets the most closed label, managerOnly.
QString accessLabel(const QString& key) {
    const std::array<const QString*, 4> labels{&builder_words::managerOnly, &builder_words::customersSee,
                                               &builder_words::customersAdd, &builder_words::customersSeeAdd};
    const qsizetype index = accessKeys().indexOf(key);
    return index < 0 ? builder_words::managerOnly : *labels[static_cast<size_t>(index)];
}

QString clipText(const QString& text, int max) {
    if (text.size() <= max)
        return text;
    return text.left(max) + QStringLiteral("…");
}

QString withoutScheme(const QString& url) {
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    QString shown = url;
    return shown.remove(scheme);
}

QString toolWords(const QString& name) {
    QString words = name;
    return words.replace(QLatin1Char('_'), QLatin1Char(' '));
}

bool offeredTemplate(const QString& id) {
    static const QStringList offered{
        QStringLiteral("restaurant"), QStringLiteral("pizza"),    QStringLiteral("cafe"),
        QStringLiteral("coffee"),     QStringLiteral("bakery"),   QStringLiteral("dessert"),
        QStringLiteral("juice"),      QStringLiteral("takeaway"), QStringLiteral("foodtruck")};
    return offered.contains(id);
}

// No limit means never full. With a limit of 1 and no apps the head is single but not full, so it
// still invites building and shows the templates; with one app it turns to the single title and
// hides them. Being full also switches off describing, whatever allowDescribe says.
ListHead listHead(int count, std::optional<int> limit, bool showHead, bool allowDescribe) {
    ListHead head;
    head.full = limit && count >= *limit;
    head.single = limit && *limit == 1;
    head.describable = allowDescribe && !head.full;
    head.title = head.full && head.single ? builder_words::titleSingle : builder_words::titleBuild;
    head.subtitle = head.full ? builder_words::subtitleFull
                              : builder_words::subtitleOpen + (allowDescribe ? builder_words::subtitleDescribe
                                                                             : builder_words::subtitleReady);
    head.listTitle = head.full ? builder_words::yourBusiness : builder_words::yourApps;
    if (head.full && showHead)
        head.limitText = head.single ? builder_words::limitOne : builder_words::limitMany.arg(*limit);
    head.showTemplates = !head.full;
    return head;
}

RunPillLook runPill(AppRun run) {
    switch (run) {
    case AppRun::running:
        return {builder_words::running, QStringLiteral("green"), QStringLiteral("on")};
    case AppRun::paused:
        return {builder_words::paused, QStringLiteral("amber"), QStringLiteral("ring")};
    case AppRun::stopped:
        break;
    }
    // Reached for stopped and for a value outside the cases above.
    return {builder_words::stopped, QStringLiteral("neutral"), QStringLiteral("off")};
}

// A paused app gets start, labelled as resume, and stop; a running one gets pause and stop; a
// stopped one gets start alone. Start and pause never appear together.
QList<RunButton> runButtons(AppRun run) {
    QList<RunButton> buttons;
    if (run != AppRun::running)
        buttons.append({QStringLiteral("start"),
                        run == AppRun::paused ? builder_words::resume : builder_words::run,
                        QStringLiteral("green"), QStringLiteral("play_arrow")});
    else
        buttons.append({QStringLiteral("pause"), builder_words::pause, QStringLiteral("normal"),
                        QStringLiteral("pause")});
    if (run != AppRun::stopped)
        buttons.append(
            {QStringLiteral("stop"), builder_words::stop, QStringLiteral("ghost"), QStringLiteral("stop")});
    return buttons;
}

QString templateOutcome(const QStringList& problems, const QString& name, const QString& templateName) {
    // Problems replace the ready message, even though the app was made.
    if (!problems.isEmpty())
        return builder_words::madeWithProblems + problems.join(QLatin1Char(' '));
    return (name.isEmpty() ? templateName : name) + builder_words::readyAndRunning;
}

RoleStatus roleStatus(bool hasServer, int tools) {
    // Tested before the number of tools, so a count without a server is ignored.
    if (!hasServer)
        return {builder_words::roleOff, QStringLiteral("neutral")};
    if (tools == 0)
        return {builder_words::connecting, QStringLiteral("neutral")};
    return {QString::number(tools) + builder_words::tools, QStringLiteral("green")};
}

} // namespace harlune::ui
