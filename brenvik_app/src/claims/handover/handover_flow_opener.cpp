/*
 * Puts the hand-over page behind the HandoverFlow::open hook. The coroutine builds one state
 * object, gives it to a QML overlay shown above the context, and stays suspended until the overlay
 * closes. It then hides the state and reduces the overlay's answer to true or false.
 */
#include "brenvik_app/src/claims/handover/handover_flow_opener.h"

#include "brenvik_app/src/claims/handover/handover_flow.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace brenvik {

void installHandoverFlow() {
    HandoverFlow::open = [](QPointer<QQuickItem> context, HandoverFlow::Request request) {
        return openHandoverFlowPage(std::move(context), std::move(request));
    };
}

QCoro::Task<std::optional<bool>> openHandoverFlowPage(QPointer<QQuickItem> context,
                                                      HandoverFlow::Request request,
                                                      platform::ClockTimers* timers) {
    if (!context)
        co_return false;
    const QString wording = wordingAt(context.data());
    // Owned here, not by the page: steps still running when the page goes check for it before any change.
    QPointer<HandoverFlowState> flow = new HandoverFlowState(std::move(request), wording, timers);
    QVariantMap properties{{QStringLiteral("flow"), QVariant::fromValue<QObject*>(flow.data())},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context.data(), QUrl(QStringLiteral("qrc:/Brenvik/Handover/HandoverFlow.qml")), std::move(properties),
        flow.data());
    const QVariant answer = co_await std::move(showing);
    // The QPointer reads null if the state was destroyed while this coroutine was suspended;
    // hide() is skipped then.
    if (flow) {
        flow->hide();
    }
    // The type check makes a close without an answer (an invalid QVariant) false, and keeps a
    // non-bool such as the text "yes" from converting to true.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

} // namespace brenvik
