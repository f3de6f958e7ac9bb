#pragma once

// What the account and settings pages' view tests share: a view inside a snack messenger over a real cloud
// session on the stand-in, finding and driving its controls, pictures, and the check that no secret is left
// in the stand-in's record, the logs or a property of any object of the window. The test program defines
// PAGE_QML_MODULE (the module of the views it shows) and PAGE_PNG_DIR (where pictures go).

#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brenvik::account_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

// Every message logged while a test runs.
inline std::mutex& logLock() {
    static std::mutex lock;
    return lock;
}
inline QStringList& loggedLines() {
    static QStringList lines;
    return lines;
}
inline void keepLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    const std::lock_guard<std::mutex> held(logLock());
    loggedLines().append(message);
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

class AccountViewTest : public session_testing::SessionTest {
protected:
    AccountViewTest() {
        loggedLines().clear();
        _previousHandler = qInstallMessageHandler(keepLog);
    }
    ~AccountViewTest() override { qInstallMessageHandler(_previousHandler); }
    void TearDown() override { harness.reset(); }

    // A session restored over the account's stored sign-in; the record starts empty.
    void signIn(const QString& account, const std::optional<QString>& totp = std::nullopt) {
        storeSignIn(account, totp);
        makeSession();
        restore();
        ASSERT_TRUE(session->me().has_value()) << account.toStdString();
        cloud->clearRequests();
    }

    // `view` (a type of the page module) inside a snack messenger, handed the session once loaded.
    QQuickItem* show(const QString& view, const QString& wording, Look look, QSize size) {
        return showIn(*harness, view, wording, look, size);
    }
    // The same in a window of its own, whose harness imports the view's module.
    QQuickItem* showIn(ViewHarness& window, const QString& view, const QString& wording, Look look,
                       QSize size) {
        const QString body = QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; "
                                            "height: %1\n  %2 { objectName: \"view\"; width: parent.width; "
                                            "wording: \"%3\" } }")
                                 .arg(size.height() - 40)
                                 .arg(view, wording);
        QQuickItem* root = window.load(body, size, look);
        EXPECT_TRUE(root) << window.errors().toStdString();
        QQuickItem* shownView = window.find(QStringLiteral("view"));
        if (shownView && session)
            shownView->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        return shownView;
    }

    template <typename Model>
    static Model* modelOf(QQuickItem* view) {
        return view ? view->property("model").value<Model*>() : nullptr;
    }

    QString snackText() const { return harness->property(QStringLiteral("snacks"), "text").toString(); }
    bool waitSnack(const QString& text) {
        return QTest::qWaitFor([&] { return snackText() == text; }, 10'000);
    }

    // Anywhere in the window, the dialogs in its overlay too.
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    bool shownNow(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    bool waitShown(const QString& name) { return harlune::ui::testing::waitShown(*harness, name); }
    bool waitGone(const QString& name) {
        return QTest::qWaitFor([&] { return !shownNow(name); }, 10'000);
    }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    void type(const QString& name, const QString& text) {
        ASSERT_TRUE(waitShown(name)) << name.toStdString();
        harlune::ui::testing::typeInto(harness->window(), item(name), text);
    }
    // A kit button's label; any other item's text.
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        if (!found)
            return {};
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }

    // The recorded requests of that method and path, oldest first.
    std::vector<Json> sent(const char* method, const QString& path) {
        std::vector<Json> found;
        for (const Json& request : cloud->requests()) {
            if (request.value("method", std::string()) == method &&
                platform::toQString(request.value("path", std::string())) == path)
                found.push_back(request);
        }
        return found;
    }

    // None of the texts is in the stand-in's record, in what was logged, or in a property of any object of
    // the window.
    void expectNowhere(const QStringList& hidden) {
        const QString record = QString::fromStdString(cloud->requests().dump());
        QStringList logged;
        {
            const std::lock_guard<std::mutex> held(logLock());
            logged = loggedLines();
        }
        // Laid out first: a layout still holding an item a view let go of reads freed memory for its size.
        harlune::ui::testing::settleLayout(harness->window());
        std::vector<QString> properties;
        QSet<QObject*> seen;
        collectProperties(harness->window(), properties, seen);
        for (const QString& secret : hidden) {
            SCOPED_TRACE(secret.toStdString());
            ASSERT_FALSE(secret.isEmpty());
            EXPECT_FALSE(record.contains(secret));
            for (const QString& line : logged)
                EXPECT_FALSE(line.contains(secret)) << line.toStdString();
            for (const QString& value : properties)
                EXPECT_FALSE(value.contains(secret)) << value.toStdString();
        }
    }

    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});

private:
    // Every object once: items are both children and child items of their parents.
    static void collectProperties(QObject* object, std::vector<QString>& into, QSet<QObject*>& seen) {
        if (!object || seen.contains(object))
            return;
        seen.insert(object);
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QVariant value = meta->property(i).read(object);
            if (value.canConvert<QString>())
                into.push_back(value.toString());
        }
        for (QObject* child : object->children())
            collectProperties(child, into, seen);
        if (auto* window = qobject_cast<QQuickWindow*>(object))
            collectProperties(window->contentItem(), into, seen);
        if (auto* shownItem = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : shownItem->childItems())
                collectProperties(child, into, seen);
        }
    }

    QtMessageHandler _previousHandler = nullptr;
};

} // namespace brenvik::account_testing
