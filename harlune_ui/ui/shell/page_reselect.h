#pragma once

#include "harlune_ui/state/page_id.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace harlune::ui {

// Tells pages that the person picked the page that is already open. One channel for the whole process;
// listeners run inside reselect(), so a page reacts before the shell opens it again.
class PageReselect : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static PageReselect& instance();
    static PageReselect* create(QQmlEngine* engine, QJSEngine* script);

    void reselect(PageId page);
    // For views: the page by its name ("chat"); an unknown name announces nothing.
    Q_INVOKABLE void reselect(const QString& page);

Q_SIGNALS:
    void taps(harlune::ui::PageId page);
    // The same announcement by page name, for views.
    void tapped(const QString& page);

private:
    PageReselect() = default;
};

} // namespace harlune::ui
