#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/**
 * @brief Counts the pages of a nested navigator, so its owner knows whether a back request is its own.
 *
 * The navigator tells only its depth after each change: a push adds a page, a pop or a removal takes one
 * away, a replacement leaves the count. While two or more pages are open, back belongs to the nested
 * navigator; with only the home page (or none yet) it goes to the surrounding one.
 */
class PageObserver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool takesBack READ takesBack NOTIFY countChanged)

public:
    using QObject::QObject;

    int count() const { return _count; }
    bool takesBack() const { return _count >= 2; }

    /** @brief The navigator now holds `depth` pages (a negative depth counts as none). */
    Q_INVOKABLE void follow(int depth);

Q_SIGNALS:
    void countChanged();

private:
    int _count{0};
};

} // namespace brenvik
