/*
 * Sends picked photos to the engine to be improved and keeps each as a job until its owner uses or
 * drops it. `of` hands out one improver per engine; start lists a job and launches run, which
 * fills in the result or the error; finish stores a wanted result and then takes the job off the
 * list. Jobs are shared pointers, so a coroutine can go on writing to one after the list or the
 * improver has gone. The free functions ask the owner beforehand and send a picture to be set.
 */
#include "brenvik_app/src/cloud/business/photos/photo_improver.h"

#include "brenvik_app/src/cloud/business/photos/photo_texts.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QHash>
#include <QQuickItem>
#include <QUrl>

#include <algorithm>

namespace brenvik {

namespace {

// Engines to their improvers. The improver is the engine's child, so it goes with it; an entry whose
// improver has gone is stale (its engine's address may be reused) and is replaced.
QHash<QObject*, QPointer<PhotoImprover>>& improvers() {
    static QHash<QObject*, QPointer<PhotoImprover>> table;
    return table;
}

} // namespace

QByteArray improvedPicture(const Json& answer) {
    if (!answer.is_string())
        throw platform::UserError(QStringLiteral("The improved picture didn’t come back."));
    // The strict option makes a stray character fail the decode, where Qt's default would skip it
    // and return damaged bytes. An empty text decodes without an error, hence the separate check
    // for emptiness.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(answer.get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw platform::UserError(QStringLiteral("The improved picture couldn’t be read."));
    return decoded.decoded;
}

PhotoImprover::PhotoImprover(QObject* engine)
    : platform::Notifier(engine)
    , _engine(engine) {}

PhotoImprover* PhotoImprover::of(QObject* engine) {
    if (!engine)
        return nullptr;
    auto& table = improvers();
    // Entries of gone improvers are swept on each call, so the table does not grow as engines come
    // and go. erase already returns the next entry, so only the other branch advances.
    for (auto it = table.begin(); it != table.end();) {
        if (it.value().isNull())
            it = table.erase(it);
        else
            ++it;
    }
    if (PhotoImprover* known = table.value(engine))
        return known;
    auto* made = new PhotoImprover(engine);
    table.insert(engine, made);
    return made;
}

RpcBusinessApi PhotoImprover::api() const {
    // The cast gives null when the engine has gone or is not an AppModel.
    return RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
}

// `countBefore` has to be taken before the list is touched. Adding to two jobs compares 2 with 3
// and emits both signals; run passes the current count, so a mere change of state emits no
// jobCountChanged().
void PhotoImprover::notifyAll(int countBefore) {
    notifyListeners();
    if (countBefore != jobCount())
        emit jobCountChanged();
}

PhotoJobPtr PhotoImprover::start(PhotoJob::OnUse onUse, QString title, QByteArray picked, QString subject,
                                 QString about, std::optional<QString> item) {
    auto job = std::make_shared<PhotoJob>();
    job->picked = std::move(picked);
    job->title = std::move(title);
    job->onUse = std::move(onUse);
    job->subject = std::move(subject);
    job->about = std::move(about);
    job->item = std::move(item);
    const int before = jobCount();
    _jobs.push_back(job);
    // Announced before run is called, so listeners first see the job as working. QCoro tasks start
    // at once, so run may already have set an error by the time start returns.
    notifyAll(before);
    // Runs to its end even when every screen is gone; the improver lives with the engine.
    platform::startGuarded(this, run(job));
    return job;
}

QCoro::Task<void> PhotoImprover::run(PhotoJobPtr job) {
    QPointer<PhotoImprover> self(this);
    Json named{{"photo", job->picked.toBase64().toStdString()},
               {"subject", job->subject.toStdString()},
               {"about", job->about.toStdString()}};
    // An item that is set but empty counts as not known.
    if (job->subject == u"dish" && job->item && !job->item->isEmpty())
        named["item"] = job->item->toStdString();
    try {
        const RpcBusinessApi business = api();
        auto asking = business.call(QStringLiteral("business.improvePhoto"), std::move(named));
        const Json answer = co_await std::move(asking);
        // improvedPicture throws inside the same try, so an unreadable answer ends as the job's
        // error just like a failed call, and `result` stays unset.
        job->result = improvedPicture(answer);
    } catch (...) {
        job->error = failureSentence(std::current_exception());
    }
    if (self)
        self->notifyAll(self->jobCount());
}

QCoro::Task<void> PhotoImprover::finish(PhotoJobPtr job, bool use) {
    QPointer<PhotoImprover> self(this);
    if (!job || std::find(_jobs.begin(), _jobs.end(), job) == _jobs.end())
        co_return;
    // A job that is still working or has failed has no result, so even with `use` it is only
    // removed.
    if (use && job->result && job->onUse) {
        auto storing = job->onUse(*job->result);
        co_await std::move(storing);
    }
    if (!self)
        co_return;
    // Searched again because jobs may have been added or removed during the wait, which
    // invalidates earlier iterators; another finish may also have removed this one.
    const auto found = std::find(self->_jobs.begin(), self->_jobs.end(), job);
    if (found == self->_jobs.end())
        co_return;
    const int before = self->jobCount();
    self->_jobs.erase(found);
    self->notifyAll(before);
}

// The parameters are taken by value so that they live in the coroutine through the wait, whatever
// the caller does with its own.
QCoro::Task<QString> setPicture(RpcBusinessApi api, QString use, QString photoBase64) {
    auto asking = api.call(QStringLiteral("business.setPicture"),
                           Json{{"use", use.toStdString()}, {"photo", photoBase64.toStdString()}});
    const Json answer = co_await std::move(asking);
    co_return platform::fields::textForm(answer);
}

QCoro::Task<bool> askToImprove(QPointer<QQuickItem> context, bool dish) {
    if (!context)
        co_return false;
    const QString wording = wordingAt(context);
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/BusinessPages/PhotoImproveSheet.qml")),
        {{QStringLiteral("dish"), dish},
         {QStringLiteral("wording"), wording},
         {QStringLiteral("words"), photo_texts::words(wording)}});
    const QVariant answer = co_await std::move(showing);
    // The type is checked first because toBool() also converts other values, such as the text
    // "true".
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

} // namespace brenvik

#include "moc_photo_improver.cpp"
