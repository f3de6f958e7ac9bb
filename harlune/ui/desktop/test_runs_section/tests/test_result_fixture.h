#pragma once

#include "harlune_ui/testing/view_harness.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>
#include <QList>
#include <QQuickItem>
#include <QString>
#include <QStringList>

namespace harlune::desk::testing {

// The result record of a two-call scenario: a hand-over, a silent placeholder turn, slow turns, a failed
// action in the app, saved website data and a website step.
inline Json fixtureResult() {
    QFile file(platform::testing::sourcePath(QStringLiteral(TEST_RUNS_FIXTURES_DIR "/result.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return platform::parseJson(file.readAll()).value_or(Json());
}

// Every shown item called `name` anywhere in the window, dialogs included, in tree order.
inline QList<QQuickItem*> shownItems(harlune::ui::testing::ViewHarness& view, const QString& name) {
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{view.window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->objectName() == name)
            found << item;
        pending = item->childItems() + pending;
    }
    return found;
}

inline QStringList shownTexts(harlune::ui::testing::ViewHarness& view, const QString& name,
                              const char* property = "text") {
    QStringList out;
    for (QQuickItem* item : shownItems(view, name))
        out << item->property(property).toString();
    return out;
}

} // namespace harlune::desk::testing
