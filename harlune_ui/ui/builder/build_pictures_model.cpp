/*
 * Shows the pictures attached to the current build job and lets the owner add or remove them. The
 * job belongs to the model's engine and is looked up anew for each call, so nothing about it is
 * stored here. A picked file and a screenshot take the same path from their bytes on:
 * addBuildPicture prepares the picture, hands it to the job and, if the answer is that no vision
 * model is there, offers one and tries again. Model notifications are passed on as changed(),
 * which makes QML read the list again.
 */
#include "harlune_ui/ui/builder/build_pictures_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/builder/photo_records_flow.h"
#include "harlune_ui/ui/builder/wizard_guard.h"
#include "harlune_ui/ui/builder/wizard_logic.h"
#include "harlune_ui/ui/builder/wizard_words.h"
#include "harlune_ui/ui/shared/photo_for_upload.h"
#include "platform/json/json.h"

#include <QCoroCore>
#include <QVariantMap>

#include <cmath>

namespace harlune::ui {

namespace {

// Notes longer than this are cut for the thumbnail.
constexpr int kNotesShown = 140;

} // namespace

BuildPicturesModel::BuildPicturesModel(QObject* parent)
    : QObject(parent) {}

QVariantMap BuildPicturesModel::words() const {
    return wizardWords();
}

QObject* BuildPicturesModel::model() const {
    return _model.data();
}

void BuildPicturesModel::setModel(QObject* model) {
    auto* app = qobject_cast<AppModel*>(model);
    if (app == _model)
        return;
    // Before the first model this is an empty connection, for which disconnect does nothing.
    disconnect(_listening);
    _model = app;
    if (_model)
        _listening = connect(_model, &platform::Notifier::changed, this, &BuildPicturesModel::changed);
    Q_EMIT changed();
}

void BuildPicturesModel::setView(QQuickItem* view) {
    _view = view;
    Q_EMIT changed();
}

QVariantList BuildPicturesModel::pictures() const {
    QVariantList rows;
    const std::shared_ptr<BuildJob> job = _model ? _model->apps().job() : nullptr;
    if (!job)
        return rows;
    for (const BuildPicture& picture : job->pictures) {
        // Until a picture has notes, the row shows the "looking" words in their place.
        const QString notes = picture.notes
                                  ? cutText(platform::toQString(picture.notes->asText()), kNotesShown)
                                  : wizard_words::looking;
        // The picture travels inside the address as base64, so QML can show it without a file.
        rows.append(QVariantMap{{QStringLiteral("source"),
                                 QStringLiteral("data:image/png;base64,") + platform::toQString(picture.b64)},
                                {QStringLiteral("notes"), notes}});
    }
    return rows;
}

bool BuildPicturesModel::canAdd() const {
    const std::shared_ptr<BuildJob> job = _model ? _model->apps().job() : nullptr;
    return job && !job->busy;
}

// Empty unless the vision model is among the current downloads, so the text vanishes once its
// entry is gone.
QString BuildPicturesModel::pullText() const {
    if (!_model)
        return QString();
    const std::map<QString, std::optional<double>> pulls = _model->pulls();
    const auto found = pulls.find(wizard_words::visionModel);
    if (found == pulls.end())
        return QString();
    QString text = wizard_words::downloading + wizard_words::visionModel + wizard_words::downloadingTail;
    // The value is a fraction: 0.426 becomes 42.6 and is shown as 43%. A download without a known
    // share gets no number.
    if (found->second)
        text += QString::number(static_cast<int>(std::lround(*found->second * 100))) + QStringLiteral("%");
    return text;
}

// Runs a task with nobody awaiting it. showingFailure takes the model and a callback that
// announces a change, and that callback checks whether this object still exists.
void BuildPicturesModel::launch(QCoro::Task<void> work) {
    auto guarded = showingFailure(_model, std::move(work), [self = QPointer<BuildPicturesModel>(this)] {
        if (self)
            Q_EMIT self->changed();
    });
    QCoro::connect(std::move(guarded), this, [] {});
}

void BuildPicturesModel::addPicture() {
    launch(addPictureTask());
}

void BuildPicturesModel::takeScreenshot() {
    launch(takeScreenshotTask());
}

void BuildPicturesModel::removePicture(int index) {
    const std::shared_ptr<BuildJob> job = _model ? _model->apps().job() : nullptr;
    if (!job)
        return;
    // This call is not a coroutine and does not pass through launch, so it has to catch and show
    // failures itself.
    try {
        _model->apps().removePicture(job, index);
    } catch (const std::exception& failure) {
        _model->toast(failureSentence(failure));
    }
}

QCoro::Task<void> BuildPicturesModel::addPictureTask() {
    if (!canAdd())
        co_return;
    QPointer<BuildPicturesModel> self = this;
    // No conditional expression here: g++ 12 ends a temporary of one inside a coroutine too early.
    PicturePick pick = _pick;
    // A picker that was set beforehand wins; otherwise the usual one opens, limited to these
    // picture types.
    if (!pick)
        pick = picturePicker(_view, {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("heic")});
    auto picking = pick();
    const std::optional<QByteArray> bytes = co_await std::move(picking);
    if (!bytes || !self)
        co_return;
    auto adding = self->addBuildPicture(*bytes);
    co_await std::move(adding);
}

QCoro::Task<void> BuildPicturesModel::takeScreenshotTask() {
    if (!canAdd())
        co_return;
    QPointer<BuildPicturesModel> self = this;
    // canAdd() returned true, which needs a job and so a model; _model is therefore not null here.
    auto taking = _model->takeScreenshot();
    const std::optional<QByteArray> bytes = co_await std::move(taking);
    if (!bytes || bytes->isEmpty() || !self)
        co_return;
    auto adding = self->addBuildPicture(*bytes);
    co_await std::move(adding);
}

QCoro::Task<void> BuildPicturesModel::addBuildPicture(QByteArray bytes) {
    QPointer<BuildPicturesModel> self = this;
    QPointer<AppModel> model = _model;
    if (bytes.isEmpty() || !model)
        co_return;
    auto preparing = photoForUpload(bytes, 1280, true);
    const QString picture = co_await std::move(preparing);
    if (!self || !model)
        co_return;
    // Looked up after the preparation, as the job may have ended or been replaced during that
    // wait.
    std::shared_ptr<BuildJob> job = model->apps().job();
    if (!job)
        co_return;
    auto adding = model->apps().addPicture(job, picture);
    const std::optional<QString> answer = co_await std::move(adding);
    // Only the novision answer goes on. An empty answer differs from it as well, so a picture that
    // was accepted ends here.
    if (answer != wizard_words::novision || !self || !model)
        co_return;
    auto offering = offerVisionModel(self->_view, model, self->_ask);
    const bool arrived = co_await std::move(offering);
    if (!arrived || !self || !model)
        co_return;
    // Tried once more, with the same job and the picture already prepared; a second novision
    // answer does not bring the offer back.
    auto again = model->apps().addPicture(job, picture);
    co_await std::move(again);
}

} // namespace harlune::ui

#include "moc_build_pictures_model.cpp"
