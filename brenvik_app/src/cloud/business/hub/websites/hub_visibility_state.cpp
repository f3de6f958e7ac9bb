/*
 * Turns the hub's scope into the plain values that the opener of the visibility page binds to. The
 * two setters store their value and emit the one `changed` signal that the properties share, and
 * the getters work their answers out afresh from `_scope` and `_wording`, so nothing cached can go
 * stale. fixTarget only names a destination; opening it is left to the caller.
 */
#include "brenvik_app/src/cloud/business/hub/websites/hub_visibility_state.h"

#include "brenvik_app/src/cloud/business/hub/websites/websites_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/state/app_model.h"

namespace brenvik {

HubVisibilityState::HubVisibilityState(QObject* parent)
    : QObject(parent) {}

void HubVisibilityState::setScopeValue(const QVariant& scope) {
    // The hub binds its scope before it has one.
    if (!scope.isValid() || scope.isNull() || !scope.canConvert<HubScope>())
        return;
    // Set without a comparison, so an equal scope still emits `changed`, unlike an equal wording.
    _scope = scope.value<HubScope>();
    emit changed();
}

void HubVisibilityState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QObject* HubVisibilityState::sessionObject() const {
    return _scope.session.data();
}

QObject* HubVisibilityState::modelObject() const {
    return _scope.businessApi.model();
}

QString HubVisibilityState::tenant() const {
    return _scope.tenant();
}

QString HubVisibilityState::address() const {
    // Empty both without an overview and for an overview that has no address.
    return _scope.overview ? _scope.overview->address.value_or(QString()) : QString();
}

QString HubVisibilityState::title() const {
    return websites_words::word(_wording, QStringLiteral("visibilityTitle"));
}

QVariantMap HubVisibilityState::fixTarget(const QString& fix) const {
    if (fix == u"details")
        return {{QStringLiteral("page"), fix}};
    if (fix == u"google")
        return {{QStringLiteral("page"), fix},
                {QStringLiteral("title"), websites_words::word(_wording, QStringLiteral("googleTitle"))}};
    if (fix == u"menu")
        return {{QStringLiteral("section"), QStringLiteral("hub-menu")}};
    if (fix == u"reviews")
        return {{QStringLiteral("section"), QStringLiteral("hub-reviews")}};
    // An empty or unknown name ends here too, so the map always holds a destination.
    return {{QStringLiteral("section"), QStringLiteral("hub-websites")}};
}

} // namespace brenvik

#include "moc_hub_visibility_state.cpp"
