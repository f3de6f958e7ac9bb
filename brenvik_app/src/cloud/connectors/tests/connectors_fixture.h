#pragma once

// Connector help tests: a clipboard and an opener that record what they were asked instead of touching the
// desktop, installed under the system's connector actions for one test.

#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "harlune_ui/testing/view_harness.h"

#include <QCoroSignal>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace brenvik::connectors_testing {

// Holds a copy until the test lets it go.
class Gate : public QObject {
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

class FakeClipboard : public ClipboardSeam {
public:
    QStringList texts{};
    bool refuse = false;
    // While set, each copy waits for gate.open().
    bool hold = false;
    int started = 0;
    Gate gate{};

    QCoro::Task<void> setText(QString text) override {
        ++started;
        if (hold)
            co_await qCoro(&gate, &Gate::opened);
        if (refuse)
            throw ClipboardRefused();
        texts.append(text);
    }
};

class FakeOpener : public OpenerSeam {
public:
    struct Call {
        QString address;
        bool inApp = false;
    };
    std::vector<Call> calls{};
    bool appOpens = false;
    bool browserOpens = true;
    bool appFails = false;

    bool openInApp(const QUrl& address) override {
        calls.push_back({address.toString(), true});
        if (appFails)
            throw std::runtime_error("the system's opener is broken");
        return appOpens;
    }
    bool openInBrowser(const QUrl& address) override {
        calls.push_back({address.toString(), false});
        return browserOpens;
    }
};

// The fakes under SystemConnectorActions::instance() for the test's life.
class ConnectorsTest : public ::testing::Test {
protected:
    ConnectorsTest()
        : clipboard(std::make_shared<FakeClipboard>())
        , opener(std::make_shared<FakeOpener>())
        , _previous(SystemConnectorActions::instance().setSeams({clipboard, opener})) {}
    ~ConnectorsTest() override { SystemConnectorActions::instance().setSeams(_previous); }

    std::shared_ptr<FakeClipboard> clipboard;
    std::shared_ptr<FakeOpener> opener;

private:
    SystemConnectorActions::Seams _previous;
};

} // namespace brenvik::connectors_testing
