/*
 * Decides the screen language from the region, the workspace and the English setting, and turns
 * that language into the wording name the views take.
 */
#include "brenvik_app/src/screen_locale.h"

#include "brenvik_environment/server_region.h"

namespace brenvik {

QString chooseLocale(const std::optional<SessionWorkspace>& workspace, bool useEnglish) {
    return chooseLocale(workspace, useEnglish, isIrRegion());
}

QString chooseLocale(const std::optional<SessionWorkspace>& workspace, bool useEnglish, bool irRegion) {
    if (!irRegion) {
        // Without an open workspace this is false, so outside the region the answer is "en"
        // whatever useEnglish says.
        const bool iranianInPersian = workspace && workspace->country == QLatin1String("IR") &&
                                      workspace->language == QLatin1String("fa");
        if (!iranianInPersian)
            return QStringLiteral("en");
    }
    return useEnglish ? QStringLiteral("en") : QStringLiteral("fa");
}

QString viewWording(const QString& locale) {
    return locale == u"fa" ? QStringLiteral("faDigits") : QStringLiteral("en");
}

} // namespace brenvik
