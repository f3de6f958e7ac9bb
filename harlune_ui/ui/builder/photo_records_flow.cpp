/*
 * Turns one picture into new records of an app's table: pick, prepare, read, review, add.
 * addFromPhoto drives these steps in a loop and puts the questions to the owner through the
 * callbacks in PhotoRecordsAsks, which fall back to the dialogs and the file picker defined here.
 * When the reading throws NoVision, offerVisionModel may fetch a model and the loop starts again
 * at the picking. The view and the app model can go away during a wait, so both are held in
 * QPointers and tested again before they are used.
 */
#include "harlune_ui/ui/builder/photo_records_flow.h"

#include "harlune_apps/app_server/no_vision.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/builder/builder_dialogs.h"
#include "harlune_ui/ui/builder/photo_records_model.h"
#include "harlune_ui/ui/builder/wizard_guard.h"
#include "harlune_ui/ui/builder/wizard_words.h"
#include "harlune_ui/ui/shared/photo_for_upload.h"
#include "harlune_ui/ui/shared/photo_pick.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(photoLog, "harlune.ui.builder.photo_records")

// The width pictures are brought down to before the AI reads them.
constexpr int kAiWidth = 1280;

// Only a real bool true counts as yes; a QVariant of another type, such as an empty one, reads as
// no.
QCoro::Task<bool> askVisionDialog(QPointer<QQuickItem> context) {
    auto showing = showBuilderDialog(context, QStringLiteral("PhotoRecordsVisionOffer.qml"),
                                     {{QStringLiteral("title"), wizard_words::visionTitle},
                                      {QStringLiteral("text"), wizard_words::visionText},
                                      {QStringLiteral("notNowLabel"), wizard_words::notNow},
                                      {QStringLiteral("downloadLabel"), wizard_words::download}});
    const QVariant answer = co_await std::move(showing);
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

// The dialog gets a bare pointer to found, so the caller has to keep that object alive until the
// answer is there. addFromPhoto does so by holding it in its own coroutine frame.
QCoro::Task<bool> askFoundDialog(QPointer<QQuickItem> context, PhotoRecordsModel& found) {
    auto showing = showBuilderDialog(context, QStringLiteral("PhotoRecordsDialog.qml"),
                                     {{QStringLiteral("records"), QVariant::fromValue<QObject*>(&found)}});
    const QVariant answer = co_await std::move(showing);
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

QCoro::Task<std::optional<QByteArray>> pickOne(QPointer<QQuickItem> context, QStringList extensions) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    // Without a view there is no engine to build the picker with; the caller sees the same as when
    // nothing was picked.
    if (!engine)
        co_return std::nullopt;
    // A local of the coroutine, so it stays alive across the wait below.
    QuickFilePicker picker(*engine, context);
    auto picking = pickPhotos(picker, PickOptions{.extensions = extensions, .many = false, .max = 1});
    const QList<PickedPhoto> photos = co_await std::move(picking);
    if (photos.isEmpty())
        co_return std::nullopt;
    co_return photos.first().bytes;
}

} // namespace

std::function<QCoro::Task<std::optional<QByteArray>>()> picturePicker(QQuickItem* context,
                                                                      QStringList extensions) {
    QPointer<QQuickItem> view = context;
    // The function may be called later and more than once, so it holds a QPointer instead of the
    // raw view. pickOne takes both arguments by value, which gives each running pick copies of its
    // own.
    return [view, extensions] { return pickOne(view, extensions); };
}

QCoro::Task<bool> offerVisionModel(QQuickItem* context, AppModel* model,
                                   std::function<QCoro::Task<bool>()> ask) {
    QPointer<QQuickItem> view = context;
    QPointer<AppModel> app = model;
    if (!ask)
        ask = [view] { return askVisionDialog(view); };
    auto asking = ask();
    const bool accepted = co_await std::move(asking);
    // A refusal and a vanished app model end alike, before a message is shown or a download
    // starts.
    if (!accepted || !app)
        co_return false;
    app->toast(wizard_words::downloadingGemma);
    auto pulling = app->pullVisionModel();
    co_await std::move(pulling);
    if (!app)
        co_return false;
    // The answer comes from asking for the model afterwards, not from the pull having returned: a
    // pull that ends without a vision model gives false.
    auto checking = app->visionModel();
    const std::optional<QString> vision = co_await std::move(checking);
    co_return vision.has_value();
}

QCoro::Task<void> addFromPhoto(QQuickItem* context, AppModel* model, BuiltApp app, QString tableId,
                               PhotoRecordsAsks asks) {
    QPointer<QQuickItem> view = context;
    QPointer<AppModel> owner = model;
    // Only empty callbacks are filled in, so a caller can replace one question and keep the other
    // defaults. askVisionDownload may stay empty, because offerVisionModel brings its own default.
    if (!asks.pickPicture)
        asks.pickPicture =
            picturePicker(context, {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("webp"), QStringLiteral("heic")});
    if (!asks.askFoundRecords)
        asks.askFoundRecords = [view](PhotoRecordsModel& found) { return askFoundDialog(view, found); };
    const AppSpec spec = app.spec();
    const TableSpec* found = spec.table(platform::toStdString(tableId));
    if (!found || !owner) {
        qCWarning(photoLog) << "no table" << tableId << "to add records to";
        co_return;
    }
    const TableSpec table = *found;
    const qint64 id = app.id();
    // One path repeats the loop: no vision model at first, then one that arrived. Each other path
    // ends in co_return. The second round asks for a picture again and does not reuse the first
    // one.
    for (;;) {
        auto picking = asks.pickPicture();
        const std::optional<QByteArray> bytes = co_await std::move(picking);
        if (!bytes || !owner)
            co_return;
        auto preparing = photoForUpload(*bytes, kAiWidth, true);
        const QString picture = co_await std::move(preparing);
        if (!owner)
            co_return;
        std::vector<Json> rows;
        // C++ forbids co_await inside a catch handler, so the flag carries the case out of the try
        // block and the offer is made below it.
        bool noVision = false;
        try {
            auto reading = owner->apps().rowsFromPicture(id, tableId, picture);
            rows = co_await std::move(reading);
        } catch (const NoVision&) {
            noVision = true;
        } catch (const std::exception& failure) {
            if (owner)
                owner->toast(wizard_words::couldNotRead + failureSentence(failure));
            co_return;
        }
        if (noVision) {
            if (!view || !owner)
                co_return;
            auto offering = offerVisionModel(view, owner, asks.askVisionDownload);
            const bool arrived = co_await std::move(offering);
            if (arrived && view && owner)
                continue;
            co_return;
        }
        if (!owner)
            co_return;
        if (rows.empty()) {
            owner->toast(wizard_words::nothingReadable);
            co_return;
        }
        // Without a view there is nothing to show the review over, and unreviewed records are not
        // added.
        if (!view)
            co_return;
        // Lives in this frame until the function ends, because the dialog and the later call to
        // ticked() both use it.
        PhotoRecordsModel review(table, std::move(rows));
        auto confirming = asks.askFoundRecords(review);
        const bool add = co_await std::move(confirming);
        if (!add || !owner)
            co_return;
        try {
            auto adding = owner->apps().addRows(id, tableId, review.ticked());
            const int count = co_await std::move(adding);
            // The number told is the one addRows returned, not the number of ticks.
            if (owner)
                owner->toast(wizard_words::added.arg(count).arg(platform::toQString(table.title).toLower()));
        } catch (const std::exception& failure) {
            if (owner)
                owner->toast(failureSentence(failure));
        }
        co_return;
    }
}

} // namespace harlune::ui
