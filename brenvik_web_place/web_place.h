#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brenvik {

// Where the person was in the application: a few small texts by key (scroll offsets, the open hub pages)
// and the current page path. How long they last is the implementation's business; some keep nothing.
class WebPlace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The start-up sets up the application's place.")
public:
    using QObject::QObject;

    // Nothing when the key holds no text.
    virtual std::optional<QString> read(const QString& key) const = 0;
    // Without a value the key is removed.
    virtual void write(const QString& key, const std::optional<QString>& value) = 0;
    // The page path; "/" when none is kept.
    virtual QString path() const = 0;
    virtual void setPath(const QString& path) = 0;
};

// The key a page's scroll offset is kept under: "scroll." followed by the page's id.
QString scrollEntryKey(const QString& pageId);

// The application's place: one that keeps nothing until the start-up installs the device's.
std::shared_ptr<WebPlace> webPlace();
// Installs the application's place; none puts the one that keeps nothing back. On the UI thread.
void setWebPlace(std::shared_ptr<WebPlace> place);

} // namespace brenvik
