/*
 * Runs the steps that lead a build job from a request to a plan. Each step is a piece of work
 * handed to runJob, which shows a busy label, turns a failure into the job's error text and tells
 * the listeners; the caller then moves the stage on only after success. Steps pass results on
 * through the job: askQuestions fills the questions and choices, makePlan reads the answers and
 * sets the plan, and changePlan needs that plan. Each running step shares ownership of its job, so
 * the job outlives cancelJob letting go of it.
 */
#include "harlune_apps/manager/app_building.h"
#include "harlune_apps/manager/apps_manager.h"

#include "harlune_model/apps/build_job.h"
#include "harlune_model/apps/builder/plan_prompts.h"
#include "harlune_model/apps/look/guess_cuisine.h"
#include "harlune_model/llm/build_error.h"
#include "platform/core/user_error.h"

#include <utility>

namespace harlune {

std::vector<PictureNotes> pictureNotesOf(const BuildJob& job) {
    std::vector<PictureNotes> notes;
    for (const BuildPicture& picture : job.pictures) {
        // Pictures not read yet are skipped, so positions do not line up with job.pictures: notes
        // on pictures 0 and 2 come back as entries 0 and 1.
        if (picture.notes)
            notes.push_back(*picture.notes);
    }
    return notes;
}

std::shared_ptr<BuildJob> AppsManager::newJob() {
    job = std::make_shared<BuildJob>();
    notifyListeners();
    return job;
}

QCoro::Task<bool> AppsManager::runJob(std::shared_ptr<BuildJob> buildJob, QString label,
                                      std::function<QCoro::Task<void>()> work) {
    // The work is held by value for as long as it runs. Its captures live in that function object
    // and not in the coroutine it starts, so they must stay alive until the wait below ends.
    buildJob->busy = label.toStdString();
    buildJob->error.reset();
    notifyListeners();
    std::optional<std::string> failure;
    try {
        co_await work();
    } catch (const platform::UserError& error) {
        // The first matching branch wins, so a UserError keeps its own message. No exception from
        // the work leaves this method; callers learn of it from the result and the job's error.
        failure = error.message().toStdString();
    } catch (const std::exception& error) {
        failure = std::string(error.what());
    } catch (...) {
        failure = std::string("Something went wrong.");
    }
    buildJob->busy.reset();
    if (failure)
        buildJob->error = std::move(failure);
    notifyListeners();
    co_return !buildJob->error;
}

QCoro::Task<void> AppsManager::askQuestions(std::shared_ptr<BuildJob> buildJob) {
    auto work = [this, buildJob]() -> QCoro::Task<void> {
        std::string request = buildJob->request;
        if (!buildJob->businessName.empty())
            request += "\n(The business is called " + buildJob->businessName + ".)";
        std::vector<PictureNotes> notes = pictureNotesOf(*buildJob);
        AskFunction ask = _functions.ask;
        const std::vector<BuildQuestion> asked =
            co_await AppBuilder::askQuestions(std::move(ask), std::move(request), std::move(notes));
        // The old questions go only once the new ones have arrived, so a failed request leaves
        // them in place.
        buildJob->questions.clear();
        buildJob->choices.clear();
        for (const BuildQuestion& question : asked) {
            buildJob->questions.push_back(question.text);
            // Choices are tied to their question by its text. A question without options appears
            // in the questions alone.
            if (!question.options.empty())
                buildJob->choices.emplace_back(question.text, BuildChoice{question.multi, question.options});
        }
    };
    const QString label = QStringLiteral("Reading what you want…");
    const bool done = co_await runJob(buildJob, label, std::move(work));
    if (done) {
        buildJob->stage = "questions";
        notifyListeners();
    }
}

QCoro::Task<void> AppsManager::makePlan(std::shared_ptr<BuildJob> buildJob) {
    auto work = [this, buildJob]() -> QCoro::Task<void> {
        std::string style = buildJob->style.value_or(std::string());
        // Only an unset style is guessed from the request; a style set to an empty text is passed
        // on empty.
        if (!buildJob->style)
            style = guessCuisine(buildJob->request);
        std::vector<PictureNotes> notes = pictureNotesOf(*buildJob);
        AskFunction ask = _functions.ask;
        std::string request = buildJob->request;
        std::vector<std::pair<std::string, std::string>> answers = buildJob->answers;
        const Features features = buildJob->features;
        std::string name = buildJob->businessName;
        AppSpec plan =
            co_await AppBuilder::makePlan(std::move(ask), std::move(request), std::move(answers), features,
                                          std::move(notes), std::move(name), std::move(style));
        buildJob->plan = std::move(plan);
    };
    const QString label = QStringLiteral("Making a plan…");
    const bool done = co_await runJob(buildJob, label, std::move(work));
    if (done) {
        buildJob->stage = "plan";
        notifyListeners();
    }
}

QCoro::Task<void> AppsManager::changePlan(std::shared_ptr<BuildJob> buildJob, QString change) {
    auto work = [this, buildJob, change]() -> QCoro::Task<void> {
        // Thrown inside the work so that runJob shows it as the job's error. The stage is not
        // changed by this step, so its result is not needed.
        if (!buildJob->plan)
            throw BuildError(QStringLiteral("There is no plan to change yet."));
        AppSpec plan = *buildJob->plan;
        AskFunction ask = _functions.ask;
        std::string wanted = change.toStdString();
        AppSpec changed = co_await AppBuilder::changePlan(std::move(ask), std::move(plan), std::move(wanted));
        buildJob->plan = std::move(changed);
    };
    const QString label = QStringLiteral("Changing the plan…");
    co_await runJob(buildJob, label, std::move(work));
}

void AppsManager::cancelJob() {
    // The flag is set before the pointer is dropped, so a step still holding the job can see it.
    if (job)
        job->cancelled = true;
    job.reset();
    notifyListeners();
}

std::optional<QString> AppsManager::aiRefusal() const {
    // The local engine counts AI changes but never runs out of them.
    return std::nullopt;
}

void AppsManager::removePicture(std::shared_ptr<BuildJob> buildJob, int index) {
    // With 3 pictures, 0 to 2 are removed, while -1 and 3 are ignored and the listeners hear
    // nothing. Later pictures move down by one, so an index kept from before may point at another
    // picture.
    if (index < 0 || static_cast<std::size_t>(index) >= buildJob->pictures.size())
        return;
    buildJob->pictures.erase(buildJob->pictures.begin() + index);
    notifyListeners();
}

} // namespace harlune
