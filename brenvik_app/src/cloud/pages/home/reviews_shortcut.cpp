/*
 * Shows a small card for the business's reviews and, on request, lays the reviews page over the
 * window the request came from. open() asks shown() again and then runs the current opener, which
 * the constructor sets to openBusinessReviews.
 */
#include "brenvik_app/src/cloud/pages/home/reviews_shortcut.h"

#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/pages/home/business_home_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_above.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"

#include <QUrl>

namespace brenvik {

QCoro::Task<void> openBusinessReviews(QQuickItem* context) {
    QVariantMap properties{
        {QStringLiteral("session"), QVariant::fromValue<QObject*>(sessionAbove(context))},
        {QStringLiteral("wording"), wordingAt(context)},
    };
    // `context` isn't used here after this call, so the wait below doesn't depend on the item
    // staying alive.
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Home/BusinessReviewsOverlay.qml")), std::move(properties));
    co_await std::move(showing);
}

ReviewsShortcutState::ReviewsShortcutState(QObject* parent)
    : SessionView(parent) {
    // A plain public member, so it can be replaced after construction; open() does nothing while
    // it is empty.
    opener = [](QQuickItem* from) { return openBusinessReviews(from); };
}

bool ReviewsShortcutState::shown() const {
    const CloudSession* on = session();
    if (!on || !on->workspace())
        return false;
    // A reference into the session's optional, valid because the check above found a workspace.
    const Workspace& workspace = *on->workspace();
    return canSeeWebsiteOrders(&workspace) && !workspace.isSectionOnly();
}

QVariantMap ReviewsShortcutState::words() const {
    return business_home_texts::words(wording());
}

void ReviewsShortcutState::open(QQuickItem* from) {
    if (!shown() || !opener || !from)
        return;
    platform::startGuarded(this, opener(from));
}

} // namespace brenvik

#include "moc_reviews_shortcut.cpp"
