/*
 * Supplies the business edition's shared object, its menu reader and the home for each mode.
 * install has to run before the menu reader is called, because until then it is an empty function
 * and calling it would throw. homeFor picks a home from the mode, and homeView turns that home
 * into a view address.
 */
#include "brenvik_app/src/modes/business_edition.h"

#include "brenvik_app/src/views/edition.h"

namespace brenvik {

namespace {

// A static inside the function is created on first use, so it is ready whichever file asks first.
BusinessEdition::MenuReader& installedMenuReader() {
    static BusinessEdition::MenuReader reader;
    return reader;
}

} // namespace

Edition* BusinessEdition::edition() {
    return Edition::business();
}

void BusinessEdition::install() {
    installedMenuReader() = [] { return menuOnDevice(); };
}

const BusinessEdition::MenuReader& BusinessEdition::menuReader() {
    return installedMenuReader();
}

BusinessEdition::Home BusinessEdition::homeFor(std::optional<AppMode> mode) {
    if (!mode)
        return Home::chooser;
    switch (*mode) {
    case AppMode::cloud:
        return Home::cloud;
    case AppMode::local:
    case AppMode::pair:
        return Home::local;
    }
    return Home::chooser;
}

QUrl BusinessEdition::homeView(Home home) {
    switch (home) {
    case Home::chooser:
        return QUrl(QStringLiteral("qrc:/Brenvik/Modes/ModeChooser.qml"));
    case Home::local:
        return QUrl(QStringLiteral("qrc:/Brenvik/Modes/LocalHome.qml"));
    case Home::cloud:
        break;
    }
    return {};
}

} // namespace brenvik
