/*
 * Lets the driver pick a photo and makes it fit for a proof, shrinking it only when it does not
 * pass as picked. The view can go away during either wait, so it is held by a QPointer and checked
 * again after each. A cancelled pick ends quietly, an unusable picture with a message.
 */
#include "brenvik_app/src/claims/handover/door_photo.h"

#include "brenvik_app/src/claims/handover/door_sheet_words.h"
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"
#include "brenvik_app/src/market/ui_shared/photo_pick.h"
#include "harlune_ui/ui/shared/shrink_jpeg.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(doorPhotoLog, "brenvik.claims.door_photo")

} // namespace

QCoro::Task<std::optional<QByteArray>> pickDoorPhoto(QPointer<QQuickItem> context, QString wording) {
    auto picking = pickFoodPhoto(context, wording);
    std::optional<QByteArray> picked = co_await std::move(picking);
    if (!picked || !context)
        co_return std::nullopt;
    QByteArray bytes = std::move(*picked);
    try {
        // A photo that already passes keeps its original bytes; re-encoding would cost quality for
        // nothing.
        if (photoProblem(bytes)) {
            auto shrinking = harlune::ui::shrinkJpeg(bytes);
            bytes = co_await std::move(shrinking);
        }
        // Checked again because shrinking need not have cured the problem. The exception goes to
        // the handler just below, so its reason is logged while the driver sees the general
        // sentence.
        if (const std::optional<QString> problem = photoProblem(bytes, wording))
            throw platform::UserError(*problem);
    } catch (const std::exception& error) {
        qCWarning(doorPhotoLog) << "A hand-over photo could not be made usable:" << error.what();
        if (context)
            harlune::ui::showSnack(
                context,
                doorSheetText(
                    QStringLiteral("Could not read this photo. Take another photo or choose a JPEG or PNG."),
                    wording));
        co_return std::nullopt;
    }
    co_return std::optional<QByteArray>(std::move(bytes));
}

} // namespace brenvik
