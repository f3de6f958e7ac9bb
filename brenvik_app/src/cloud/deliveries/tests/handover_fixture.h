#pragma once

// What the hand-over tests share: the owner's session on the cloud stand-in (no engine: the engine's
// answers are scripted), a card inside a snack messenger to run the check above, a page host over the
// scripted api, the cloud's hand-over photo routes served on cue, and the hand-over flow replaced by a
// recorder, with the duty position and the photo hooks put back after each test.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_host.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QBuffer>
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

namespace brenvik::deliveries_testing {

// The page as the check sees it: the scripted api, a board when given, and page actions counted.
class RecordingPageHost : public DeliveriesPageHost {
public:
    QObject* notifier() override { return &page; }
    const std::optional<DeliveryBoard>& board() const override { return loadedBoard; }
    const std::optional<QSet<QString>>& onDuty() const override { return duty; }
    bool busy() const override { return false; }
    QString wording() const override { return pageWording; }
    DeliveriesApi& api() override { return scripted; }
    CloudSession* session() const override { return signedIn; }
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> change) override {
        ++runs;
        try {
            auto changing = change();
            co_await std::move(changing);
        } catch (const std::exception&) {
            ++failedRuns;
        }
    }
    void showError(const QString& text) override { errors.push_back(text); }
    bool alive() const override { return shown; }

    QObject page;
    ScriptedDeliveriesApi scripted;
    std::optional<DeliveryBoard> loadedBoard{};
    std::optional<QSet<QString>> duty{};
    QString pageWording = QStringLiteral("en");
    CloudSession* signedIn = nullptr;
    bool shown = true;
    int runs = 0;
    int failedRuns = 0;
    std::vector<QString> errors;
};

class HandoverTest : public DeliveriesTest {
protected:
    HandoverTest()
        : _flow(HandoverFlow::open)
        , _position(dutyPosition)
        , _keep(keepEvidencePhoto)
        , _flush(flushEvidence) {
        HandoverFlow::open = [this](QPointer<QQuickItem> context, HandoverFlow::Request request) {
            return recordFlow(context, std::move(request));
        };
    }
    ~HandoverTest() override {
        HandoverFlow::open = _flow;
        dutyPosition = _position;
        keepEvidencePhoto = _keep;
        flushEvidence = _flush;
    }

    // Signed in as the owner (`signedIn`; otherwise a session not yet restored, without a workspace), with a
    // card inside a snack messenger.
    void ready(bool signedIn = true) {
        if (signedIn)
            readyAs(standin_client::ownerId, false);
        else
            makeSession();
        const QString body = QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; "
                                            "height: 200\n  Item { objectName: \"card\"; property string "
                                            "wording: \"en\"; width: 200; height: 100 } }");
        ASSERT_TRUE(harness->load(body, {480, 260})) << harness->errors().toStdString();
        card = harness->find(QStringLiteral("card"));
        host.signedIn = session.get();
        DeliveryBoard board;
        board.app = kBoardApp;
        host.loadedBoard = board;
    }

    void dismissSnack() { harness->findAs<harlune::ui::SnackMessenger>(QStringLiteral("snacks"))->dismiss(); }

    static Delivery delivery(Json id, const QString& phone = QStringLiteral("+447700900123")) {
        Delivery made;
        made.id = std::move(id);
        made.name = QStringLiteral("Ann");
        made.phone = phone;
        return made;
    }

    // The cloud answers the next request of that method and path with this.
    void serve(const QByteArray& method, const QString& path, int status, QByteArray body,
               QByteArray contentType = "application/json") {
        platform::testing::CloudStandin::Fault fault;
        fault.kind = platform::testing::CloudStandin::FaultKind::answer;
        fault.method = method;
        fault.path = path;
        fault.status = status;
        fault.body = std::move(body);
        fault.contentType = std::move(contentType);
        fault.count = 1;
        cloud->fault(fault);
    }
    void serveJson(const QByteArray& method, const QString& path, int status, const Json& answer) {
        serve(method, path, status, QByteArray::fromStdString(answer.dump()));
    }
    // The recorded photo of the bakery's order: "/delivery-evidence" names `address`, which serves it.
    void recordPhoto(const QString& address, const QString& path) {
        serveJson("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence"), 200,
                  Json{{"photo_url", address.toStdString()}});
        serve("GET", path, 200, photoBytes(), "image/x-xpixmap");
    }
    // A small picture in a text format (XPM): the stand-in's answers on cue carry text bodies only.
    static QByteArray photoBytes(QRgb colour = 0xFF3A7D44) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "XPM");
        return bytes;
    }
    QString cloudAddress(const QString& path) const {
        return cloud->url().toString(QUrl::StripTrailingSlash) + path;
    }

    std::vector<HandoverFlow::Request> flows;
    // What the flow closes with.
    std::optional<bool> flowAnswer = true;
    QQuickItem* card = nullptr;
    RecordingPageHost host;
    static constexpr qint64 kBoardApp = 3;

private:
    QCoro::Task<std::optional<bool>> recordFlow(QPointer<QQuickItem> context, HandoverFlow::Request request) {
        EXPECT_TRUE(context);
        flows.push_back(std::move(request));
        co_return flowAnswer;
    }

    HandoverFlow::Opener _flow;
    DutyPositionSource _position;
    KeepEvidencePhoto _keep;
    FlushEvidence _flush;
};

} // namespace brenvik::deliveries_testing
