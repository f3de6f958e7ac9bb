/*
 * Test doubles that stand in for the apps service and the engine model behind the wizard. A test
 * sets public fields to choose what a call answers, drives the wizard, then reads the recorded
 * strings and the job. Calls that change the job end in `tell()`, which runs `notify`; with no
 * `notify` set, nobody hears of the change. The coroutines await nothing, so each body runs
 * straight through once started.
 */
#pragma once

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/state/testing/stub_apps_api.h"
#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QStringList>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace harlune::ui::testing {

// An apps service holding one build job: every call the wizard's views make is recorded in `calls`; the AI
// steps run what a test puts in `onStep` (by call name), then notify.
class WizardApps : public StubAppsApi {
public:
    // Starts as a default job, so a test can write into it at once. `cancelJob` empties the
    // pointer, and it must not be dereferenced after that.
    std::shared_ptr<BuildJob> current = std::make_shared<BuildJob>();
    QStringList calls;
    std::function<void()> notify;
    // Runs inside the named call ("askQuestions", "makePlan", "changePlan", "build", "retryFrom").
    std::map<QString, std::function<void(BuildJob&)>> onStep;
    // Answers of addPicture, in order; none once they are used up.
    std::vector<std::optional<QString>> pictureAnswers;
    // Holds each picture handed to `addPicture`, also those it answered with a text and so kept
    // out of the job.
    QStringList pictures;
    std::optional<BuiltApp> built;
    std::optional<QString> changeAnswer;
    // Runs after the text is put in `changes` and before the answer is returned; if it throws, the
    // task fails and `changeAnswer` is not used.
    std::function<void()> failChange;
    QStringList changes;
    // While this is empty, `staffAccess` throws a UserError instead of answering.
    std::function<Json()> staff;
    std::vector<std::pair<QString, std::optional<Json>>> staffSaves;
    std::function<void()> failStaffSave;
    // Must be set before `rowsFromPicture` is called, since calling an empty std::function throws.
    std::function<std::vector<Json>()> rows;
    std::vector<std::vector<Json>> added;

    std::shared_ptr<BuildJob> job() const override { return current; }
    void cancelJob() override {
        calls << QStringLiteral("cancelJob");
        // Dropped before the notification, so a listener that asks for `job()` already gets null.
        // Callers with their own shared pointer keep the job alive.
        current.reset();
        tell();
    }
    QCoro::Task<void> askQuestions(std::shared_ptr<BuildJob> job) override {
        return step("askQuestions", job);
    }
    QCoro::Task<void> makePlan(std::shared_ptr<BuildJob> job) override { return step("makePlan", job); }
    QCoro::Task<void> changePlan(std::shared_ptr<BuildJob> job, QString text) override {
        calls << QStringLiteral("changePlan=") + text;
        // The `false` prevents a second, bare "changePlan" entry, as the call is already recorded
        // with its text; `onStep` is still looked up under "changePlan".
        return step("changePlan", job, false);
    }
    QCoro::Task<void> build(std::shared_ptr<BuildJob> job) override { return step("build", job); }
    QCoro::Task<void> retryFrom(std::shared_ptr<BuildJob> job) override { return step("retryFrom", job); }
    // Replaces the whole plan, so the caller has to pass a complete spec and not only the part
    // that changed.
    void editPlan(std::shared_ptr<BuildJob> job, AppSpec spec) override {
        calls << QStringLiteral("editPlan");
        job->plan = std::move(spec);
        tell();
    }
    // A text answer refuses the picture, while nullopt accepts it. With `pictureAnswers` holding
    // "Too big" and then nullopt, the first call returns the text and leaves the job's pictures
    // alone; the second adds its picture, as does each later call.
    QCoro::Task<std::optional<QString>> addPicture(std::shared_ptr<BuildJob> job, QString picture) override {
        calls << QStringLiteral("addPicture");
        pictures << picture;
        std::optional<QString> answer;
        if (!pictureAnswers.empty()) {
            answer = pictureAnswers.front();
            pictureAnswers.erase(pictureAnswers.begin());
        }
        if (!answer)
            job->pictures.push_back(BuildPicture{picture.toStdString(), std::nullopt});
        tell();
        co_return answer;
    }
    void removePicture(std::shared_ptr<BuildJob> job, int index) override {
        calls << QStringLiteral("removePicture=") + QString::number(index);
        // `index` must name an existing picture, from 0 to the size minus one.
        job->pictures.erase(job->pictures.begin() + index);
        tell();
    }
    QCoro::Task<std::optional<BuiltApp>> app(qint64 id) override {
        calls << QStringLiteral("app=") + QString::number(id);
        co_return built;
    }
    QString siteUrl(const BuiltApp& app) const override { return appSiteUrl(app); }
    QCoro::Task<std::optional<QString>> changeAnything(qint64 id, QString text) override {
        changes << QStringLiteral("anything %1 %2").arg(id).arg(text);
        if (failChange)
            failChange();
        co_return changeAnswer;
    }
    QCoro::Task<std::optional<QString>> changeLook(qint64 id, QString text,
                                                   std::optional<QString> picture) override {
        // A missing picture is written as "-": id 7 with the text "darker" and no picture gives
        // "look 7 [darker] -".
        changes
            << QStringLiteral("look %1 [%2] %3").arg(id).arg(text).arg(picture.value_or(QStringLiteral("-")));
        if (failChange)
            failChange();
        co_return changeAnswer;
    }
    QCoro::Task<Json> staffAccess(qint64 id) override {
        calls << QStringLiteral("staffAccess=") + QString::number(id);
        if (!staff)
            throw platform::UserError(QStringLiteral("No staff here."));
        co_return staff();
    }
    QCoro::Task<void> setStaffAccess(qint64, QString key, std::optional<Json> access) override {
        // Recorded before `failStaffSave` can throw, so a failed save still shows up as an
        // attempt.
        staffSaves.emplace_back(key, access);
        if (failStaffSave)
            failStaffSave();
        co_return;
    }
    QCoro::Task<std::vector<Json>> rowsFromPicture(qint64, QString table, QString) override {
        calls << QStringLiteral("rowsFromPicture=") + table;
        co_return rows();
    }
    QCoro::Task<int> addRows(qint64, QString table, std::vector<Json> given) override {
        calls << QStringLiteral("addRows=") + table;
        added.push_back(given);
        co_return static_cast<int>(given.size());
    }

    void tell() {
        if (notify)
            notify();
    }

private:
    // Common path of the AI calls: record the name, let the test's function change the job, then
    // notify. If that function throws, the exception goes into the returned task and `tell()` is
    // not reached, so changes made before the throw stay unannounced.
    QCoro::Task<void> step(const char* name, std::shared_ptr<BuildJob> job, bool record = true) {
        const QString call = QString::fromLatin1(name);
        if (record)
            calls << call;
        // `find` leaves the map alone; `onStep[call]` would insert an empty function for a step
        // the test did not set, and calling it would throw.
        if (const auto found = onStep.find(call); found != onStep.end())
            found->second(*job);
        tell();
        co_return;
    }
};

// The engine model of the wizard's view tests: its AI, downloads and screenshots are plain fields.
class WizardAppModel : public FakeAppModel {
public:
    bool ready = true;
    QString label = QStringLiteral("stub-model");
    std::map<QString, std::optional<double>> pulling;
    std::optional<QString> vision;
    // What pulling the vision model leaves as the vision model.
    std::optional<QString> visionAfterPull;
    int pullsAsked = 0;
    std::optional<QByteArray> screenshot;

    bool aiReady() const override { return ready; }
    QString modelLabel() const override { return label; }
    std::map<QString, std::optional<double>> pulls() const override { return pulling; }
    QCoro::Task<std::optional<QString>> visionModel() override { co_return vision; }
    QCoro::Task<void> pullVisionModel() override {
        ++pullsAsked;
        // Assigned even when `visionAfterPull` is empty, so a pull can also end with no vision
        // model. Nothing is notified here.
        vision = visionAfterPull;
        co_return;
    }
    QCoro::Task<std::optional<QByteArray>> takeScreenshot() override { co_return screenshot; }
};

} // namespace harlune::ui::testing
