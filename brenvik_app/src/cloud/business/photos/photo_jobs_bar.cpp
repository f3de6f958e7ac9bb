/*
 * Shows the jobs of an engine's improver as rows for QML and carries the owner's answers back.
 * setEngine subscribes to the improver, whose notifications then lead to rebuild, which makes the
 * whole list afresh. see and dismiss turn a row index into a job at once and work on the job from
 * there, since indexes shift when jobs leave. Both can end in finishShowingError; once the
 * improver removes the job, its notification refreshes the rows.
 */
#include "brenvik_app/src/cloud/business/photos/photo_jobs_bar.h"

#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"
#include "brenvik_app/src/cloud/business/photos/photo_texts.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"

#include <QUrl>

namespace brenvik {

PhotoJobsBarState::PhotoJobsBarState(QObject* parent)
    : QObject(parent) {}

PhotoJobsBarState::~PhotoJobsBarState() {
    // The improver belongs to the engine and can outlive this bar, so the listener is taken back
    // here. An id of 0 stands for no listener.
    if (_improver && _listener)
        _improver->removeListener(_listener);
}

void PhotoJobsBarState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    // The id belongs to the old improver, so it must be given back before `_improver` is replaced.
    if (_improver && _listener)
        _improver->removeListener(_listener);
    _listener = 0;
    _engine = engine;
    _improver = PhotoImprover::of(engine);
    if (_improver) {
        QPointer<PhotoJobsBarState> self(this);
        _listener = _improver->addListener([self] {
            if (self)
                self->rebuild();
        });
    }
    emit engineChanged();
    // The new improver may already hold jobs started from earlier screens, and without an improver
    // this empties the rows.
    rebuild();
}

void PhotoJobsBarState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit wordingChanged();
    // The status texts are stored in the rows, so a new wording needs new rows. The sentence of a
    // failed job was fixed when it failed and stays as it is.
    rebuild();
}

QVariantMap PhotoJobsBarState::words() const {
    return photo_texts::words(_wording);
}

void PhotoJobsBarState::rebuild() {
    QVariantList rows;
    if (_improver) {
        for (const PhotoJobPtr& job : _improver->jobs()) {
            QString state = QStringLiteral("working");
            QString status = photo_texts::word(_wording, QStringLiteral("working"));
            if (job->ready()) {
                state = QStringLiteral("ready");
                status = photo_texts::word(_wording, QStringLiteral("ready"));
            } else if (job->failed()) {
                state = QStringLiteral("failed");
                status = *job->error;
            }
            // The picture is the improved one once there is a result, else the picked one. It is
            // encoded again on every rebuild, and base64 adds a third: 3 MB of bytes become about
            // 4 MB of text.
            rows.append(QVariantMap{
                {QStringLiteral("title"), job->title},
                {QStringLiteral("status"), status},
                {QStringLiteral("state"), state},
                {QStringLiteral("picture"), businessPhotoUrl(job->result ? *job->result : job->picked)},
            });
        }
    }
    _rows = rows;
    emit rowsChanged();
}

PhotoJobPtr PhotoJobsBarState::jobAt(int index) const {
    // With two jobs, 0 and 1 are valid; -1 and 2 answer null, which both callers check for.
    if (!_improver || index < 0 || index >= _improver->jobCount())
        return nullptr;
    return _improver->jobs()[size_t(index)];
}

void PhotoJobsBarState::see(int index, QQuickItem* context) {
    const PhotoJobPtr job = jobAt(index);
    if (job && job->ready())
        platform::startGuarded(this, compare(job, context));
}

void PhotoJobsBarState::dismiss(int index, QQuickItem* context) {
    const PhotoJobPtr job = jobAt(index);
    if (job && job->failed())
        platform::startGuarded(this, finishShowingError(job, false, context));
}

QCoro::Task<void> PhotoJobsBarState::compare(PhotoJobPtr job, QPointer<QQuickItem> context) {
    QPointer<PhotoJobsBarState> self(this);
    if (!context || !job->result)
        co_return;
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/BusinessPages/PhotoCompareSheet.qml")),
        {{QStringLiteral("title"), job->title},
         {QStringLiteral("improved"), businessPhotoUrl(*job->result)},
         {QStringLiteral("picked"), businessPhotoUrl(job->picked)},
         {QStringLiteral("words"), photo_texts::words(_wording)}});
    const QVariant answer = co_await std::move(showing);
    // Without the type check, a sheet closed with no answer would read as false, and the improved
    // picture would be dropped instead of left waiting.
    if (!self || answer.typeId() != QMetaType::Bool)
        co_return;
    auto finishing = self->finishShowingError(job, answer.toBool(), context);
    co_await std::move(finishing);
}

QCoro::Task<void> PhotoJobsBarState::finishShowingError(PhotoJobPtr job, bool use,
                                                        QPointer<QQuickItem> context) {
    // `_improver` is read before the wait and nothing after it touches a member, so the bar may go
    // away while the picture is being stored.
    QPointer<PhotoImprover> improver = _improver;
    if (!improver)
        co_return;
    std::exception_ptr failure;
    try {
        auto finishing = improver->finish(job, use);
        co_await std::move(finishing);
    } catch (...) {
        failure = std::current_exception();
    }
    // `context` is tested after the wait, since the item may have been destroyed meanwhile.
    if (failure && context)
        harlune::ui::showSnack(context, failureSentence(failure));
}

} // namespace brenvik

#include "moc_photo_jobs_bar.cpp"
