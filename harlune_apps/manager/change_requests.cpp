/*
 * Carries out change requests on an app, either on its draft through a chat (changeDraft) or on
 * the live layout (runChange). Both take the app's entry in the shared busy map, so a draft
 * request and a live change never run on one app at once. Both pass a proposal through keepFields
 * and keepCore before storing it. The other change methods only supply a label and a step for
 * runChange. Because the draft can change while the AI works, changeDraft saves the question
 * first, works on a copy and merges the result into a freshly read draft.
 */
#include "harlune_apps/manager/app_photos.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/busy_label.h"
#include "harlune_apps/manager/look_changes.h"
#include "harlune_model/apps/app_draft.h"
#include "harlune_model/apps/build_job.h"
#include "harlune_model/apps/core/change_notes.h"
#include "harlune_model/apps/core/keep_core.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/build_error.h"
#include "platform/json/json.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>

namespace harlune {

namespace {

const QString& stillWorking() {
    static const QString text = QStringLiteral("I’m still working on the last change. One moment.");
    return text;
}

QString joinedNotes(const std::vector<std::string>& notes, const QString& between) {
    QStringList lines;
    for (const std::string& note : notes)
        lines.append(platform::toQString(note));
    return lines.join(between);
}

// The change step of one named table or page.
std::function<QCoro::Task<AppSpec>(AppSpec)> onePartStep(AppsManager& manager, QString kind, QString target,
                                                         QString request) {
    // The texts are copied into the function because it runs after the caller's arguments may be
    // gone; the manager is only referenced and must outlive it. The function object itself has to
    // live until its coroutine ends, which runChange sees to by holding the step in its own
    // parameter.
    return [&manager, kind, target, request](AppSpec spec) -> QCoro::Task<AppSpec> {
        AppSpec changed = co_await manager.changePart(std::move(spec), request, kind, target);
        co_return changed;
    };
}

// What a request's picture step stored beside the layout (records, uploaded photos), carried over from the
// copy it worked on onto the draft as it is now, so that nothing stored meanwhile is lost.
void carryPictureWork(AppDraft& latest, const AppDraft& before, const AppDraft& after) {
    // Only ids the step itself added are carried over. With 1, 2 before, 1, 2, 5 after and 1, 2, 4
    // in the draft now, the draft ends with 1, 2, 4, 5. Ids that were there before but have since
    // left the draft are not brought back.
    for (const auto& [table, ids] : after.added) {
        const auto old = before.added.find(table);
        std::vector<qint64>& into = latest.added[table];
        for (const qint64 id : ids) {
            const bool wasThere = old != before.added.end() &&
                                  std::find(old->second.begin(), old->second.end(), id) != old->second.end();
            if (!wasThere && std::find(into.begin(), into.end(), id) == into.end())
                into.push_back(id);
        }
        // Looking the table up above creates an empty list when there was none, and this takes it
        // out again.
        if (into.empty())
            latest.added.erase(table);
    }
    // These lists are replaced whole and not merged, but only for a table whose list the step
    // added or changed. Others keep what the draft holds now.
    for (const auto& [table, ids] : after.keepOnly) {
        const auto old = before.keepOnly.find(table);
        if (old == before.keepOnly.end() || old->second != ids)
            latest.keepOnly[table] = ids;
    }
    for (const QString& file : after.files) {
        if (!before.files.contains(file) && !latest.files.contains(file))
            latest.files.append(file);
    }
}

} // namespace

// The draft chat

QCoro::Task<DraftMessage> AppsManager::changeDraft(qint64 id, QString request) {
    AppDraft working = startDraft(id);
    const QString wish = request.trimmed();
    const auto answerOf = [this](QString text, bool error) {
        DraftMessage message;
        message.text = std::move(text);
        message.error = error;
        message.at = _clock.nowMs();
        return message;
    };
    // The refusals up to the busy test go back to the caller only: they are not stored in the chat
    // and do not count as failed requests.
    if (wish.isEmpty())
        co_return answerOf(QStringLiteral("Tell me what to change."), true);
    // Measured after trimming, so 2000 characters pass and 2001 do not.
    if (wish.size() > 2000)
        co_return answerOf(QStringLiteral("That’s a lot at once: ask for one or two changes at a time (under "
                                          "2,000 characters)."),
                           true);
    if (busy.contains(id))
        co_return answerOf(stillWorking(), true);

    QString shown = wish;
    if (shown.size() > 80)
        shown = shown.left(80) + QStringLiteral("…");
    // The chat tells no listeners of its label; the test above and this follow each other with no wait.
    BusyLabel held(busy, id, QStringLiteral("Working on “") + shown + QStringLiteral("”…"), nullptr);

    DraftMessage asked;
    asked.text = wish;
    asked.mine = true;
    asked.at = _clock.nowMs();
    if (const std::optional<QString> refusal = aiRefusal()) {
        // The label is let go before the early return, and the question and its refusal are stored
        // together.
        held.release();
        const DraftMessage answer = answerOf(*refusal, true);
        working.chat.push_back(asked);
        working.chat.push_back(answer);
        saveDraft(id, working);
        co_return answer;
    }
    // Stored before the long wait, so the question is in the chat while the work runs and is there
    // when the draft is read again below.
    working.chat.push_back(asked);
    saveDraft(id, working);

    // The work runs on a copy; what it gives (records the picture step stored live too, even when it failed
    // later) is put onto the draft as it is once the work is done.
    const AppDraft before = working;
    // Noted before the picture step runs, since that step works on this same copy of the draft.
    const bool withPicture = working.picture.has_value();
    DraftMessage answer;
    std::optional<AppSpec> accepted;
    bool raised = false;
    std::optional<QString> notPlaced;
    try {
        std::optional<QString> note;
        AppSpec proposed = working.spec;
        // Without a picture the wish goes straight to the layout change. With one, usePicture
        // decides; when it returns nothing, the proposal stays equal to the current layout and
        // ends as "nothing to change".
        if (!withPicture) {
            AppSpec changed = co_await changeSpec(working.spec, wish);
            proposed = keepFields(working.spec, changed);
        } else {
            std::optional<PictureChange> used = co_await usePicture(working, wish, id);
            if (used && used->failed) {
                // The photo found no room: say so, change nothing and keep it for another try.
                notPlaced = used->note.value_or(QStringLiteral("I couldn’t use that photo there."));
            } else if (used) {
                proposed = keepFields(working.spec, used->spec);
                if (used->note && !used->note->isEmpty())
                    note = used->note;
            }
        }
        KeptCore kept = keepCore(working.spec, proposed);
        QStringList changes;
        // A note from the picture step takes the place of the list of differences. It counts as a
        // change even when the comparison would find none, for instance when only records were
        // added.
        if (note) {
            changes.append(*note);
        } else {
            for (const std::string& line : describeChanges(working.spec, kept.spec))
                changes.append(platform::toQString(line));
        }
        const QString keptNotes = joinedNotes(kept.notes, QStringLiteral("\n"));
        // The order decides the outcome: a photo without room comes first, then real changes, then
        // a proposal undone by the core, then nothing found. Only the second accepts a layout and
        // counts a change here; the others answer as errors.
        if (notPlaced) {
            answer = answerOf(*notPlaced, true);
        } else if (!changes.isEmpty()) {
            accepted = std::move(kept.spec);
            countChange();
            QStringList lines = changes;
            for (const std::string& line : kept.notes)
                lines.append(platform::toQString(line));
            answer = answerOf(lines.join(QLatin1Char('\n')), false);
        } else if (!kept.notes.empty()) {
            answer = answerOf(
                QStringLiteral("I left that as it is: your website needs it to work.\n") + keptNotes, true);
        } else {
            answer =
                answerOf(QStringLiteral("I couldn’t find anything to change for that. Try naming the part, "
                                        "e.g. “on the home page, …” or “the bookings form should ask for…”."),
                         true);
        }
    } catch (const platform::UserError& error) {
        answer = answerOf(QStringLiteral("I couldn’t do that: ") + error.message(), true);
        raised = true;
    } catch (const std::exception& error) {
        answer = answerOf(QStringLiteral("I couldn’t do that: ") + QString::fromUtf8(error.what()), true);
        raised = true;
    }
    held.release();

    if (answer.error) {
        int& failed = failedRequests[id];
        // Two error answers are free and the third counts as one change, after which the tally
        // starts again at 0. A success does not reset it: error, error, success, error also
        // reaches 3 and is counted.
        failed += 1;
        if (failed > 2) {
            failed = 0;
            countChange();
        }
    }

    // Re-read with no wait before the store: whatever was stored in the draft meanwhile stays.
    AppDraft latest = startDraft(id);
    // Done whatever the outcome, because records and photos the picture step stored exist even
    // when no layout was accepted.
    carryPictureWork(latest, before, working);
    if (accepted) {
        latest.spec = std::move(*accepted);
        // The revision rises only with an accepted layout; new chat lines alone leave it as it
        // was.
        latest.rev += 1;
    }
    // A failed step, or a photo that found no room, keeps the pending picture for the next request.
    if (withPicture && !raised && !notPlaced && latest.picture == before.picture) {
        // The draft still holds the picture this request began with. One put in its place during
        // the wait does not compare equal and is kept for the next request. An answer that found
        // nothing to change uses the picture up as well.
        latest.picture.reset();
        latest.pictureNotes.reset();
    }
    latest.chat.push_back(answer);
    saveDraft(id, latest);
    co_return answer;
}

// Change runs on the live app

QCoro::Task<std::optional<QString>>
AppsManager::runChange(qint64 id, QString label, std::function<QCoro::Task<AppSpec>(AppSpec)> step) {
    // The result is empty on success and otherwise the text to show. Failures that are standard
    // exceptions come back this way too, so callers need not catch them.
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        co_return QStringLiteral("The app is gone.");
    if (busy.contains(id))
        co_return stillWorking();
    // The test above and the label below follow each other with no wait, so a second run is refused.
    BusyLabel held(busy, id, label, [this] { notifyListeners(); });
    const QString name = platform::toQString(row->name());
    std::optional<QString> outcome;
    try {
        outcome = aiRefusal();
        if (!outcome) {
            const std::optional<AppSpec> live = specOf(*row);
            if (!live)
                throw BuildError(QStringLiteral("The layout of this app cannot be read."));
            // The step works on its own copy, and the result is then checked against the untouched
            // live layout.
            AppSpec proposed = co_await step(*live);
            const KeptCore kept = keepCore(*live, keepFields(*live, proposed));
            // Logged whenever the core held something back, also when the rest of the change is
            // stored below.
            if (!kept.notes.empty()) {
                const QString line = QStringLiteral("Kept the core of ") + name + QStringLiteral(": ") +
                                     joinedNotes(kept.notes, QStringLiteral(" "));
                co_await log(line);
            }
            // Nothing is saved or counted only when the core held something back and no difference
            // is left. If part of the wish survived, that part is stored and counted as a normal
            // change.
            if (!kept.notes.empty() && describeChanges(*live, kept.spec).empty()) {
                outcome =
                    QStringLiteral("I left that as it is. ") + joinedNotes(kept.notes, QStringLiteral(" "));
            } else {
                co_await saveSpec(id, kept.spec);
                // Comes after the save, so a change that could not be stored is not counted.
                countChange();
                const QString line = QStringLiteral("Changed app ") + name + QStringLiteral(": ") + label;
                co_await log(line);
            }
        }
    } catch (const platform::UserError& error) {
        outcome = error.message();
    } catch (const std::exception& error) {
        outcome = QString::fromUtf8(error.what());
    }
    // The label goes before the result is handed back, so the caller can start the next change at
    // once. The destructor then finds nothing to release; it still clears the label when an
    // exception passes both branches above.
    held.release();
    co_return outcome;
}

QCoro::Task<std::optional<QString>> AppsManager::changeAnything(qint64 id, QString request) {
    // The label does double duty: it shows as progress and ends up behind the app's name in the
    // log line that runChange writes.
    const QString label = QStringLiteral("Working on “") + request + QStringLiteral("”…");
    auto step = [this, request](AppSpec spec) -> QCoro::Task<AppSpec> {
        AppSpec changed = co_await changeSpec(std::move(spec), request);
        co_return changed;
    };
    std::optional<QString> outcome = co_await runChange(id, label, std::move(step));
    co_return outcome;
}

QCoro::Task<std::optional<QString>> AppsManager::changePage(qint64 id, QString pageId, QString request) {
    const QString label = QStringLiteral("Changing the page…");
    auto step = onePartStep(*this, QStringLiteral("page"), pageId, request);
    std::optional<QString> outcome = co_await runChange(id, label, std::move(step));
    co_return outcome;
}

QCoro::Task<std::optional<QString>> AppsManager::changeTable(qint64 id, QString tableId, QString request) {
    // The readable title serves the label only; the step gets the table id unchanged.
    const QString title = platform::toQString(titleFromId(platform::toStdString(tableId))).toLower();
    const QString label = QStringLiteral("Changing ") + title + QStringLiteral("…");
    auto step = onePartStep(*this, QStringLiteral("table"), tableId, request);
    std::optional<QString> outcome = co_await runChange(id, label, std::move(step));
    co_return outcome;
}

QCoro::Task<std::optional<QString>> AppsManager::changeLook(qint64 id, QString request, QString picture) {
    const QString label = QStringLiteral("Changing the look…");
    auto step = [this, request, picture](AppSpec spec) -> QCoro::Task<AppSpec> {
        // Asked inside the step, so a missing model reaches the user as the outcome of runChange,
        // and the app's label is released like after any other failure.
        const std::optional<QString> model = co_await _functions.visionModel();
        if (!model)
            throw BuildError(QStringLiteral("No AI that can see pictures is downloaded."));
        const PictureNotes notes = co_await AppBuilder::readPicture(_functions.ask, picture, model);
        QString wish = request.trimmed();
        // An empty request still gives a usable wish: the text becomes "Look like the picture. The
        // picture: " followed by the notes.
        if (wish.isEmpty())
            wish = QStringLiteral("Look like the picture");
        const QString text = wish + QStringLiteral(". The picture: ") + platform::toQString(notes.asText());
        // The look is changed from text alone: the picture has already been turned into notes, and
        // only those and the wish are passed on.
        AppSpec changed = co_await AppBuilder::changeLook(_functions.ask, std::move(spec), text);
        co_return changed;
    };
    std::optional<QString> outcome = co_await runChange(id, label, std::move(step));
    co_return outcome;
}

// The build job's plan as the owner edited it

void AppsManager::editPlan(std::shared_ptr<BuildJob> edited, AppSpec spec) {
    // Without a job there is nothing to edit and no listener is told. Otherwise the cleaned layout
    // replaces the whole plan, and the next changePlan starts from it.
    if (!edited)
        return;
    edited->plan = spec.cleaned();
    notifyListeners();
}

} // namespace harlune
