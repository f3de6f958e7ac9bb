#pragma once

#include "harlune_ui/testing/view_harness.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::testing::printing_pages {

// Waits on the event loop (up to ten seconds) until `done` holds.
template <typename Condition>
bool settles(Condition done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

// A task started now and looked at later, while the test goes on clicking.
template <typename T>
class Started {
public:
    explicit Started(QCoro::Task<T> task)
        : _state(std::make_shared<State>()) {
        drive(std::move(task), _state);
    }
    bool done() const { return _state->done; }
    // Waits for the end and gives the value (rethrowing the task's failure).
    T value() {
        settles([this] { return _state->done; });
        if (!_state->done)
            throw std::runtime_error("the task did not finish");
        if (_state->error)
            std::rethrow_exception(_state->error);
        return *_state->value;
    }

private:
    struct State {
        bool done = false;
        std::optional<T> value{};
        std::exception_ptr error{};
    };
    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<State> state) {
        try {
            state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }
    std::shared_ptr<State> _state;
};

// A harness over the kit and the printing module, with the look-ups the page tests share.
struct PagesView {
    harlune::ui::testing::ViewHarness harness{
        {QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Printing")}};

    // The control with that name; where two views carry the same keys (the printer form of a page and
    // that of its search), the one showing.
    QQuickItem* find(const QString& name) {
        harness.grab();
        std::vector<QQuickItem*> found;
        collect(harness.window()->contentItem(), name, found);
        for (QQuickItem* item : found) {
            if (item->isVisible())
                return item;
        }
        return found.empty() ? nullptr : found.front();
    }
    static void collect(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& found) {
        if (!item)
            return;
        if (item->objectName() == name)
            found.push_back(item);
        for (QQuickItem* child : item->childItems())
            collect(child, name, found);
    }
    static QQuickItem* inItem(QQuickItem* item, const QString& name) {
        std::vector<QQuickItem*> found;
        collect(item, name, found);
        return found.empty() ? nullptr : found.front();
    }
    bool shows(const QString& name) {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    QString text(const QString& name) {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    QVariant property(const QString& name, const char* property) {
        QQuickItem* item = find(name);
        return item ? item->property(property) : QVariant();
    }
    bool enabled(const QString& name) { return property(name, "enabled").toBool(); }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        if (!item)
            ADD_FAILURE() << "no control " << name.toStdString();
        harness.click(item);
    }
    // Clears the field, then types as a person would.
    void retype(const QString& name, const QString& text) {
        QQuickItem* item = find(name);
        if (!item) {
            ADD_FAILURE() << "no field " << name.toStdString();
            return;
        }
        item->forceActiveFocus();
        QMetaObject::invokeMethod(item, "selectAll");
        QTest::keyClick(harness.window(), Qt::Key_Delete);
        // One press and release per character, carrying the text, so any script can be typed.
        for (const QChar ch : text) {
            const int key = ch.isLetterOrNumber() && ch.unicode() < 128 ? ch.toUpper().unicode() : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(harness.window(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(harness.window(), &release);
        }
        harness.grab();
    }
    // The label of a kit button (its text sits in a child).
    QString label(const QString& name) { return property(name, "label").toString(); }
    QString shot(const QString& name) { return harness.savePng(QStringLiteral("printing_") + name); }
};

} // namespace brenvik::testing::printing_pages
