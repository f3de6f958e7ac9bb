/*
 * Runs one panel's save from start to message. It marks the panel as saving, awaits the action,
 * shows the outcome and clears the mark, calling back after both changes so that buttons can
 * refresh.
 */
#include "brenvik_app/src/cloud/business/details/panel_saving.h"

#include "brenvik_app/src/cloud/business/details/details_words.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {
Q_LOGGING_CATEGORY(savingLog, "brenvik.business.details")
} // namespace

// With no save running _key is empty and equals no key, so the answer is "Save".
QString PanelSaving::label(const QString& wording, const QString& key) const {
    return detailsWord(wording, _key == key ? QStringLiteral("Saving…") : QStringLiteral("Save"));
}

QCoro::Task<void> PanelSaving::run(QPointer<QObject> screen, PanelSaving* saving, QString key,
                                   QPointer<QQuickItem> context, QString wording,
                                   std::function<QCoro::Task<void>()> action, std::function<void()> changed) {
    if (!screen || saving->busy())
        co_return;
    // Where the message goes and its wording are taken now: the screen may be closed before the answer.
    QPointer<harlune::ui::SnackMessenger> messages =
        context ? harlune::ui::snackMessengerAbove(context.data()) : nullptr;
    const QString saved = detailsWord(wording, QStringLiteral("Saved."));
    saving->_key = key;
    changed();
    QString message;
    try {
        auto acting = action();
        // A failure thrown by the action ends in the catch below, so the mark is cleared after
        // success and failure alike.
        co_await std::move(acting);
        message = saved;
    } catch (...) {
        message = failureSentence(std::current_exception());
    }
    if (messages)
        messages->show(message);
    else
        qCInfo(savingLog) << "panel" << key << "saved:" << (message == saved);
    // `saving` points into the screen's own object, so it may be followed only while the screen
    // lives.
    if (screen) {
        saving->_key.reset();
        changed();
    }
}

} // namespace brenvik
