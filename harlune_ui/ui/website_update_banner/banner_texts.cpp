/*
 * Builds the banner's sentences by plain string joining; names, notes and reasons go in unescaped,
 * so a caller that shows them as markup has to escape them first.
 */
#include "harlune_ui/ui/website_update_banner/banner_texts.h"

#include <QStringList>

namespace harlune::ui {

UpdateMessage updateMessage(const WebsiteUpdate& update) {
    UpdateMessage message;
    message.bold = QStringLiteral("An update for ") + update.name + QStringLiteral(" is ready");
    message.rest = QStringLiteral(": ") + update.notes.mid(0, 2).join(QStringLiteral(" · "));
    // The third note is never named: a, b and c give ": a · b and more.".
    if (update.notes.size() >= 3)
        message.rest += QStringLiteral(" and more");
    message.rest += u'.';
    return message;
}

QString updateOutcome(const QString& name, qsizetype added) {
    // Zero has its own sentence, so the plural below only tells 1 from the rest.
    if (added == 0)
        return name + QStringLiteral(" is already up to date.");
    return name + QStringLiteral(" is updated: ") + QString::number(added) + QStringLiteral(" new thing") +
           (added == 1 ? QString() : QStringLiteral("s")) + u'.';
}

QString updateFailure(const QString& reason) {
    return QStringLiteral("Could not update it: ") + reason;
}

} // namespace harlune::ui
