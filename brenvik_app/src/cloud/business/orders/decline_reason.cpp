#include "brenvik_app/src/cloud/business/orders/decline_reason.h"

#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace brenvik {

DeclineReasonState::DeclineReasonState(QString text, bool required, QString title, QString wording,
                                       QObject* parent)
    : platform::Notifier(parent)
    , _text(std::move(text))
    , _required(required)
    , _title(std::move(title))
    , _wording(std::move(wording)) {
    connect(&_reason, &harlune::ui::TextController::textChanged, this, [this] { notifyListeners(); });
}

QString DeclineReasonState::reasonLabel() const {
    if (_required)
        return inWording(_wording, QStringLiteral("دلیل"), QStringLiteral("Reason"));
    return inWording(_wording, QStringLiteral("دلیل (اختیاری)"), QStringLiteral("Reason (optional)"));
}

QString DeclineReasonState::hint() const {
    return inWording(_wording, QStringLiteral("مثلاً آشپزخانه شلوغ است"), QStringLiteral("e.g. Too busy"));
}

QString DeclineReasonState::cancelLabel() const {
    return inWording(_wording, QStringLiteral("انصراف"), QStringLiteral("Cancel"));
}

QString DeclineReasonState::declineLabel() const {
    return inWording(_wording, QStringLiteral("رد کردن"), QStringLiteral("Decline"));
}

bool DeclineReasonState::canDecline() const {
    return !_required || !_reason.text().trimmed().isEmpty();
}

void DeclineReasonState::decline() {
    if (_result || !canDecline())
        return;
    _result = _reason.text().trimmed();
    emit answered();
}

QCoro::Task<std::optional<QString>> askDeclineReason(QQuickItem* context, QString text, bool booking,
                                                     QString title) {
    const QString wording = wordingAt(context);
    // The state lives as long as the dialog is shown; the dialog closes itself on the answer.
    auto* state = new DeclineReasonState(std::move(text), booking, std::move(title), wording);
    const QPointer<DeclineReasonState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Business/DeclineReasonDialog.qml")), std::move(properties),
        state);
    co_await std::move(showing);
    std::optional<QString> reason;
    if (guard) {
        reason = guard->result();
    }
    co_return reason;
}

} // namespace brenvik

#include "moc_decline_reason.cpp"
