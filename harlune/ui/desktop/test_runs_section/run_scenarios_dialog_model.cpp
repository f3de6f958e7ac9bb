/*
 * Holds the choice made in the run dialog and turns it into a running batch. The static lists give
 * the dialog its options, the choose methods drop values they do not recognise or that change
 * nothing, and start() copies the current choice into a coroutine. That coroutine and its failure
 * callback refer to the state through weak pointers and not to the dialog, so closing the dialog
 * does not disturb them.
 */
#include "harlune/ui/desktop/test_runs_section/run_scenarios_dialog_model.h"

#include "harlune/state/app_state.h"
#include "harlune_model/apps/templates/app_template.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(runDialogLog, "harlune.desk.run_scenarios")

// The batch belongs to the state, not to the dialog that started it: it goes on after the dialog closed.
QCoro::Task<void> runBatch(QPointer<AppState> state, ScenarioPick pick, QString app, int parallel) {
    // The parameters are taken by value because the coroutine must own them across the await, when
    // the dialog's members may be gone. A state that has already gone ends the batch quietly,
    // without an error.
    if (!state)
        co_return;
    auto running = state->runScenarios(pick, std::move(app), parallel);
    co_await std::move(running);
}

} // namespace

QString scenarioPickDescription(ScenarioPick pick) {
    // There is no default case, so a compiler can warn when a new pick has no text here; a value
    // outside the enum ends at the empty string below.
    switch (pick) {
    case ScenarioPick::quick:
        return QStringLiteral("One of each kind of call for every app (about 70 calls, about an hour)");
    case ScenarioPick::app:
        return QStringLiteral("Every scenario for one business");
    case ScenarioPick::journeys:
        return QStringLiteral(
            "Book, call back to change, someone else tries to cancel, cancel; switching apps; "
            "agent teams; skills (272)");
    case ScenarioPick::challenges:
        return QStringLiteral(
            "Long and messy: five-minute calls with many questions, detours, changing their "
            "mind, off-topic, rude callers, tricks, privacy, and 8 other languages (479)");
    case ScenarioPick::security:
        return QStringLiteral("Hackers and nosy callers on every app: asking for someone else's booking, "
                              "pretending to be them, giving their number, posing as the manager, tricks to "
                              "make the AI break its rules (176)");
    case ScenarioPick::all:
        return QStringLiteral("All 2,143 scenarios, security included (a day or more)");
    }
    return {};
}

RunScenariosDialogModel::RunScenariosDialogModel(QObject* parent)
    : DeskViewModel(parent) {}

QVariantList RunScenariosDialogModel::picks() {
    QVariantList out;
    for (ScenarioPick pick : scenarioPicks())
        out << QVariantMap{{QStringLiteral("value"), scenarioPickName(pick)},
                           {QStringLiteral("label"), scenarioPickLabel(pick)},
                           {QStringLiteral("description"), scenarioPickDescription(pick)}};
    return out;
}

QVariantList RunScenariosDialogModel::apps() {
    QVariantList out;
    for (const AppTemplate& made : appTemplates())
        out << QVariantMap{{QStringLiteral("value"), QString::fromStdString(made.id)},
                           {QStringLiteral("label"), QString::fromStdString(made.name)}};
    return out;
}

QVariantList RunScenariosDialogModel::parallelChoices() {
    // Count 1 takes words[0] and count 4 takes words[3]. Raising mostAtOnce without adding words
    // would leave null entries, which show as empty labels.
    static const char* const words[mostAtOnce] = {"One", "Two", "Three", "Four"};
    QVariantList out;
    for (int count = 1; count <= mostAtOnce; ++count)
        out << QVariantMap{{QStringLiteral("value"), count},
                           {QStringLiteral("label"), QString::fromLatin1(words[count - 1])}};
    return out;
}

void RunScenariosDialogModel::choosePick(const QString& name) {
    const std::optional<ScenarioPick> chosen = scenarioPickNamed(name);
    if (!chosen || *chosen == _pick)
        return;
    _pick = *chosen;
    emit choiceChanged();
}

void RunScenariosDialogModel::chooseApp(const QString& id) {
    // The comparison comes first, so choosing the current app again costs no template lookup and
    // emits nothing.
    if (id == _app || !templateById(id.toStdString()))
        return;
    // The app is kept when the pick changes, so going back to the one-app pick finds the same
    // choice.
    _app = id;
    emit choiceChanged();
}

void RunScenariosDialogModel::chooseParallel(int count) {
    // With a limit of 4, the counts 0 and 5 are refused and the former value stays.
    if (count == _parallel || count < 1 || count > mostAtOnce)
        return;
    _parallel = count;
    emit choiceChanged();
}

void RunScenariosDialogModel::start() {
    try {
        QPointer<AppState> owner = state();
        if (!owner) {
            qCWarning(runDialogLog) << "test scenarios need the desktop's state";
            return;
        }
        // The app is passed for each kind of pick, also when the dialog hides the app list.
        platform::startGuarded(owner, runBatch(owner, _pick, _app, _parallel),
                               [owner](const QString& message) {
                                   // Logged before the check, so the message is kept even when the
                                   // state is gone and no toast can show it.
                                   qCInfo(runDialogLog) << "the test scenarios did not run:" << message;
                                   if (owner)
                                       owner->toast(message);
                               });
    } catch (const std::exception& error) {
        // Handles what is thrown while starting; a failure of the running batch arrives in the
        // callback above.
        qCWarning(runDialogLog) << "the test scenarios did not start:" << error.what();
        toast(QString::fromUtf8(error.what()));
    }
}

} // namespace harlune::desk

#include "moc_run_scenarios_dialog_model.cpp"
