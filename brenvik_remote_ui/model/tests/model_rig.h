#pragma once

#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/model/tests/link_peer.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

namespace brenvik::testing {

// A remote model linked to in-test peers: its socket goes to `link`, its side calls to `web`.
struct ModelRig {
    LinkPeer link;
    platform::testing::HttpPeer web;
    harlune::ui::SnackMessenger messenger;
    std::optional<QString> token = QStringLiteral("access-1");
    std::vector<QUrl> opened;
    std::unique_ptr<RemoteModel> model;

    explicit ModelRig(const QString& basePath = QStringLiteral("/api/t/acme/rpc/"),
                      const std::function<void(RemoteModelOptions&)>& adjust = {}) {
        RemoteModelOptions options;
        options.base = QUrl(web.url() + basePath);
        options.ticket = []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("ticket-1");
        };
        options.accessToken = [this]() -> QCoro::Task<std::optional<QString>> { co_return token; };
        options.connector = link.connector();
        options.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        if (adjust)
            adjust(options);
        model = std::make_unique<RemoteModel>(std::move(options));
        model->setMessenger(&messenger);
    }

    // The model goes first: its client still holds a socket to the peer.
    ~ModelRig() { model.reset(); }

    template <typename T>
    static T run(QCoro::Task<T> task) {
        return platform::testing::runTask(std::move(task));
    }

    // Runs the event loop until `done` holds, waking on the model's notices; false after 5 s without one.
    bool waitForModel(const std::function<bool()>& done) {
        QSignalSpy spy(model.get(), &platform::Notifier::changed);
        while (!done()) {
            if (!spy.wait(5000))
                return done();
        }
        return true;
    }

    bool waitConnected() {
        return waitForModel([this] { return model->status() == QStringLiteral("Connected"); });
    }

    // Sends a snapshot over the link and waits until the model has merged it (one notice per snapshot).
    bool push(const Json& snapshot) {
        if (!waitConnected())
            return false;
        QSignalSpy spy(model.get(), &platform::Notifier::changed);
        link.state(snapshot);
        return spy.wait(5000);
    }

    // The last toast shown; empty when none.
    QString lastToast() const { return messenger.text(); }
};

} // namespace brenvik::testing
