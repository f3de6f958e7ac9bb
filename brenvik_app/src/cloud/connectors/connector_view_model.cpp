/*
 * Keeps a view model's wording and locale name in step, and runs copying and opening with their
 * outcomes shown through snack(). Both coroutines take a guard pointer and the wording before they
 * wait, since the view model may be gone or reworded afterwards.
 */
#include "brenvik_app/src/cloud/connectors/connector_view_model.h"

#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/connectors/connectors_log.h"

#include <QPointer>

namespace brenvik {

ConnectorViewModel::ConnectorViewModel(QObject* parent)
    : QObject(parent) {}

void ConnectorViewModel::setLocale(const QString& locale) {
    if (locale == _locale)
        return;
    _locale = locale;
    // The name is stored as given even when the wording falls back: "de" gives English texts while
    // locale() still answers "de".
    _words = ConnectorWords::forLocale(locale);
    emit changed();
}

void ConnectorViewModel::setWords(ConnectorWords words) {
    _words = words;
    // The digit wording is tested first because languageCode() answers "fa" for both Persian
    // wordings.
    _locale = words.persianDigits() ? QStringLiteral("faDigits") : words.languageCode();
    emit changed();
}

QCoro::Task<bool> ConnectorViewModel::_copyText(QString text, std::optional<QString> success) {
    const QPointer<ConnectorViewModel> self(this);
    const ConnectorWords words = _words;
    bool copied = false;
    try {
        auto copying = SystemConnectorActions::instance().copy(std::move(text));
        co_await std::move(copying);
        copied = true;
    } catch (const std::exception& error) {
        qCInfo(lcConnectors) << "copy refused:" << error.what();
    }
    // The caller still learns the result, but a destroyed object emits nothing.
    if (!self)
        co_return copied;
    if (!copied)
        emit snack(words.say(QStringLiteral("Could not copy. Please try again.")));
    else if (success)
        emit snack(*success);
    co_return copied;
}

QCoro::Task<void> ConnectorViewModel::_openAssistant(QString address, bool browser) {
    const QPointer<ConnectorViewModel> self(this);
    const ConnectorWords words = _words;
    bool opened = false;
    try {
        auto opening = SystemConnectorActions::instance().open(std::move(address), browser);
        opened = co_await std::move(opening);
    } catch (const std::exception& error) {
        qCInfo(lcConnectors) << "open failed:" << error.what();
    }
    // A thrown failure leaves opened false, so it shows the same message as a refusal.
    if (!opened && self)
        emit snack(
            words.say(QStringLiteral("Could not open the assistant. Try “Open in the browser” below.")));
}

} // namespace brenvik

#include "moc_connector_view_model.cpp"
