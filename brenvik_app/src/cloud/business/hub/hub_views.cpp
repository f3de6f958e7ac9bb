/*
 * Passes QML's layout and text questions on to the functions of hub_views_texts and packs related
 * answers into maps; it keeps no state, so a change of wording or set-up takes a fresh call.
 */
#include "brenvik_app/src/cloud/business/hub/hub_views.h"

#include "brenvik_app/src/cloud/business/hub/hub_views_texts.h"

namespace brenvik {

int HubViews::gridColumns(double width) const {
    return hubGridColumns(width);
}

double HubViews::titleStart(double pageWidth, double maxWidth, bool hasBack) const {
    return hubPageTitleStart(pageWidth, maxWidth, hasBack);
}

QVariantMap HubViews::words(const QString& wording) const {
    QVariantMap words;
    // Each name here must also be a key of the word table: an unknown one comes back as itself and
    // would appear on screen.
    for (const char* name : {"more", "setupTitle", "hide", "continue", "useEnglish", "switchSubtitle"}) {
        const QString key = QString::fromLatin1(name);
        words.insert(key, hub_views_texts::word(wording, key));
    }
    return words;
}

QString HubViews::loadingLabel(const QString& wording, const QString& title) const {
    return hub_views_texts::loadingLabel(wording, title);
}

QVariantMap HubViews::setupCard(const QString& wording, const QStringList& steps,
                                const QStringList& setup) const {
    // With steps type, menu and hours and only menu set up, the card holds "1 of 3", a progress of
    // 0.333 and a to-do line naming the other two.
    const HubSetupProgress progress = hubSetupProgress(steps, setup);
    return {
        {QStringLiteral("title"), hub_views_texts::word(wording, QStringLiteral("setupTitle"))},
        {QStringLiteral("count"), hub_views_texts::setupCount(wording, progress.done, progress.total)},
        {QStringLiteral("todo"), hub_views_texts::setupToDo(wording, steps, setup)},
        {QStringLiteral("progress"), progress.fraction},
        {QStringLiteral("hide"), hub_views_texts::word(wording, QStringLiteral("hide"))},
        {QStringLiteral("resume"), hub_views_texts::word(wording, QStringLiteral("continue"))},
    };
}

} // namespace brenvik

#include "moc_hub_views.cpp"
