/*
 * Combines a cloud session, an engine model and two plain settings into the texts of the opening
 * screen. Setters return early on an unchanged value and otherwise emit the one `changed` signal,
 * and notices from the session and the model are relayed into that same signal. The texts are not
 * stored: each getter works them out from the current state when read, so a relayed notice is
 * enough to refresh them.
 */
#include "brenvik_app/src/cloud/sign_in/connecting_screen.h"

#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/cloud_app_texts.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include "platform/async/start_guarded.h"

namespace brenvik {

ConnectingScreenState::ConnectingScreenState(QObject* parent)
    : QObject(parent) {}

ConnectingScreenState::~ConnectingScreenState() {
    QObject::disconnect(_sessionConnection);
    QObject::disconnect(_modelConnection);
}

QObject* ConnectingScreenState::sessionObject() const {
    return _session.data();
}

void ConnectingScreenState::setSessionObject(QObject* session) {
    // An object of another type casts to null and so counts as no session.
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (cloud == _session)
        return;
    _session = cloud;
    follow(_sessionConnection, cloud);
    emit changed();
}

void ConnectingScreenState::setModelObject(QObject* model) {
    if (model == _model)
        return;
    // Kept whatever its type, so modelObject() returns what was set. A model that is no
    // RemoteModel is not followed, and status() falls back to the connecting line.
    _model = model;
    follow(_modelConnection, qobject_cast<RemoteModel*>(model));
    emit changed();
}

void ConnectingScreenState::follow(QMetaObject::Connection& connection, QObject* source) {
    // The old source is cut first, or its notices would keep redrawing the screen after a switch.
    QObject::disconnect(connection);
    connection = {};
    if (auto* notifier = qobject_cast<platform::Notifier*>(source))
        connection = connect(notifier, &platform::Notifier::changed, this, &ConnectingScreenState::changed);
}

void ConnectingScreenState::setLocale(const QString& locale) {
    if (locale == _locale)
        return;
    _locale = locale;
    emit changed();
}

QString ConnectingScreenState::heading() const {
    // Without a session, or with a nameless workspace, the English heading is built from "your
    // workspace".
    QString name = _session ? _session->workspaceName() : QString();
    if (name.isEmpty())
        name = inWording({u"your workspace", u"فضای کاری شما"}, _locale);
    return appWordsFor(_locale)->text(QStringLiteral("openingPlace"), {{QStringLiteral("x"), name}});
}

void ConnectingScreenState::setSilent(bool silent) {
    if (silent == _silent)
        return;
    _silent = silent;
    emit changed();
}

QString ConnectingScreenState::status() const {
    // Silence outranks the link status the model reports.
    if (_silent)
        return cloud_app_texts::word(QStringLiteral("engineSilent"), _locale);
    if (const auto* remote = qobject_cast<const RemoteModel*>(_model.data()))
        return remote->status();
    return inWording({u"Connecting…", u"در حال اتصال…"}, _locale);
}

QString ConnectingScreenState::signOutLabel() const {
    return cloud_app_texts::signOut(_locale);
}

QString ConnectingScreenState::tryAgainLabel() const {
    return cloud_app_texts::word(QStringLiteral("tryAgain"), _locale);
}

void ConnectingScreenState::signOut() {
    if (_session)
        platform::startGuarded(this, _session->signOut());
}

} // namespace brenvik

#include "moc_connecting_screen.cpp"
