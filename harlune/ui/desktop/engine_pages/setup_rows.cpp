/*
 * Turns plain facts about the thinking, hearing and voice pieces into rows of text, a lamp and
 * buttons that QML can draw. The three row functions take a facts struct and return a fresh
 * StatusRow, testing what is missing in the order the user has to fix it, so the first gap found
 * decides the row. StatusRow::toVariant() then flattens the result into a map. Nothing here keeps
 * state or starts work: a button carries a key from rowKeys, and acting on it is left to the
 * caller.
 */
#include "harlune/ui/desktop/engine_pages/setup_rows.h"

#include "harlune/ui/desktop/engine_kit/fit_labels.h"

#include <QVariantList>

namespace harlune::desk {

namespace {

// The trailing defaults give a plain, enabled button without an icon, so a caller that wants to
// set `enabled` has to spell out the kind and icon before it.
RowButton button(QString key, QString label, QString kind = QStringLiteral("normal"), QString icon = {},
                 bool enabled = true) {
    return RowButton{std::move(key), std::move(label), std::move(kind), std::move(icon), enabled};
}

// Shown while `tools` is still nullopt. The lamp is off and there are no buttons, so an unfinished
// check doesn't read as a missing install.
StatusRow checking() {
    return StatusRow{QStringLiteral("Checking…"), {}, false, std::nullopt, {}};
}

QString megabytes(qint64 size) {
    return QString::number(size) + QStringLiteral(" MB");
}

} // namespace

// An absent `progress` becomes downloading=false, fraction 0.0 and an empty percent. A download
// that has just begun holds 0.0 and gives the same fraction, so the view has to tell the two apart
// by `downloading`.
QVariantMap StatusRow::toVariant() const {
    QVariantList shownButtons;
    for (const RowButton& one : buttons)
        shownButtons.append(QVariantMap{{QStringLiteral("key"), one.key},
                                        {QStringLiteral("label"), one.label},
                                        {QStringLiteral("kind"), one.kind},
                                        {QStringLiteral("icon"), one.icon},
                                        {QStringLiteral("enabled"), one.enabled}});
    return QVariantMap{{QStringLiteral("title"), title},
                       {QStringLiteral("detail"), detail},
                       {QStringLiteral("lamp"), on ? QStringLiteral("on") : QStringLiteral("off")},
                       {QStringLiteral("downloading"), progress.has_value()},
                       {QStringLiteral("fraction"), progress.value_or(0.0)},
                       {QStringLiteral("percent"), progress ? percentDone(progress) : QString()},
                       {QStringLiteral("buttons"), shownButtons}};
}

// The checks run from the outside in: a server that answers, then a model ready for use, then
// which model it is. `programFound` and `starting` count only while nothing answers.
StatusRow thinkingRow(const ThinkingFacts& facts) {
    StatusRow row;
    if (!facts.answers) {
        if (facts.programFound) {
            row.title = QStringLiteral("Ollama is installed but not running");
            row.detail = QStringLiteral("Start it to load a model.");
            row.buttons.append(
                button(rowKeys::startOllama,
                       facts.starting ? QStringLiteral("Starting…") : QStringLiteral("Start Ollama"),
                       QStringLiteral("primary"), {}, !facts.starting));
        } else {
            row.title = QStringLiteral("Ollama is not installed");
            row.detail = QStringLiteral("Ollama runs the language model. It’s free and open source.");
            row.buttons.append(button(rowKeys::downloadOllama, QStringLiteral("Download Ollama"),
                                      QStringLiteral("primary"), QStringLiteral("download")));
        }
        // Added after the branch's own button, so it comes second whether Ollama is stopped or
        // absent.
        row.buttons.append(button(rowKeys::checkAgain, QStringLiteral("Check again")));
        return row;
    }
    if (!facts.aiReady) {
        row.title = QStringLiteral("Choose a model below");
        row.detail = QStringLiteral("Pick one to download. We marked the best for this computer.");
        return row;
    }
    row.on = true;
    // A model the catalogue has no name for is shown by its id, so the title isn't left blank.
    row.title = facts.modelName.isEmpty() ? facts.model : facts.modelName;
    // Models are matched by id, since the title may show a catalogue name instead. With model "a"
    // and a best entry of id "b" named "B", the detail reads "Downloaded · best here: B".
    if (facts.best && facts.best->id == facts.model)
        row.detail = QStringLiteral("Best for this computer · downloaded");
    else if (facts.best)
        row.detail = QStringLiteral("Downloaded · best here: ") + facts.best->name;
    else
        row.detail = QStringLiteral("Downloaded");
    return row;
}

// The tool is tested before the file: without whisper the row offers instructions rather than a
// download, even when the model file is present.
StatusRow hearingRow(const SpeechFacts& facts) {
    if (!facts.tools)
        return checking();
    StatusRow row;
    if (!facts.tools->whisper) {
        row.title = QStringLiteral("whisper.cpp is not installed");
        row.detail = QStringLiteral("Needed to understand speech. Typing to Duz still works without it.");
        row.buttons.append(button(rowKeys::howToInstall, QStringLiteral("How to install")));
        return row;
    }
    if (!facts.filePresent) {
        row.title = facts.entry.name;
        row.detail = megabytes(facts.entry.sizeMb) + QStringLiteral(" download.");
        row.progress = facts.downloading;
        // Presence, not amount, marks a running download, so a share of 0.0 already disables the
        // button and changes its label.
        const bool running = facts.downloading.has_value();
        row.buttons.append(button(rowKeys::downloadHearing,
                                  running ? QStringLiteral("Downloading…") : QStringLiteral("Download"),
                                  QStringLiteral("normal"), QStringLiteral("download"), !running));
        return row;
    }
    row.on = true;
    row.title = facts.entry.name + QStringLiteral(" · ready");
    row.detail = QStringLiteral("Runs on this computer.");
    return row;
}

StatusRow voiceRow(const SpeechFacts& facts) {
    if (!facts.tools)
        return checking();
    StatusRow row;
    // Set before the checks below because a voice works in each of the remaining outcomes; a
    // missing Piper or voice file alters the text, not the lamp.
    row.on = true;
    if (!facts.tools->piper) {
        row.title = QStringLiteral("Built-in computer voice");
        row.detail = QStringLiteral("Works now. Install Piper for more natural voices.");
        return row;
    }
    if (!facts.filePresent) {
        row.title = QStringLiteral("Built-in computer voice");
        row.detail = QStringLiteral("Download ") + facts.entry.name + QStringLiteral(" (") +
                     megabytes(facts.entry.sizeMb) + QStringLiteral(") for a natural voice.");
        row.progress = facts.downloading;
        const bool running = facts.downloading.has_value();
        row.buttons.append(button(rowKeys::downloadVoice,
                                  running ? QStringLiteral("Downloading…") : QStringLiteral("Download voice"),
                                  QStringLiteral("normal"), QStringLiteral("download"), !running));
        return row;
    }
    row.title = facts.entry.name + QStringLiteral(" · ready");
    row.detail = QStringLiteral("Piper · runs on this computer.");
    return row;
}

// Both limits are inclusive and tested from the top: 8 gives "Great for AI", 7.9 and 3 give "Good
// for AI", and 2.9 gives "Light AI only". The first two share the green tone, so the label alone
// separates them.
ComputerGrade gradeFor(double params) {
    if (params >= 8)
        return {QStringLiteral("Great for AI"), QStringLiteral("green")};
    if (params >= 3)
        return {QStringLiteral("Good for AI"), QStringLiteral("green")};
    return {QStringLiteral("Light AI only"), QStringLiteral("amber")};
}

} // namespace harlune::desk
