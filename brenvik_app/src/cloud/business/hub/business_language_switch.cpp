/*
 * Each getter asks the session afresh and this object keeps no copy of the country, the account or
 * the choice, so each one first copes with a session that is missing or only partly open.
 * Visibility and value are separate questions: value() does not look at the country.
 */
#include "brenvik_app/src/cloud/business/hub/business_language_switch.h"

#include "brenvik_app/src/cloud/business/hub/hub_views_texts.h"
#include "brenvik_app/src/cloud/credit_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

bool BusinessLanguageSwitchState::shown() const {
    const CloudSession* open = session();
    return open && open->workspace() && open->workspace()->country == u"IR";
}

bool BusinessLanguageSwitchState::value() const {
    const CloudSession* open = session();
    // Both ids below are needed to look the choice up, so without an account or a workspace the
    // switch reads as off.
    if (!open || !open->workspace() || !open->me())
        return false;
    return open->prefs().businessEnglish(open->me()->account.id, open->workspace()->id);
}

QString BusinessLanguageSwitchState::title() const {
    return hub_views_texts::word(shownWording(wording(), this), QStringLiteral("useEnglish"));
}

QString BusinessLanguageSwitchState::subtitle() const {
    return hub_views_texts::word(shownWording(wording(), this), QStringLiteral("switchSubtitle"));
}

void BusinessLanguageSwitchState::change(bool english) {
    CloudSession* open = session();
    if (!open)
        return;
    platform::startGuarded(this, open->setBusinessUsesEnglish(english));
}

} // namespace brenvik

#include "moc_business_language_switch.cpp"
