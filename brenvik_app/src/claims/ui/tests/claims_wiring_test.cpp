// The deliveries' "Hand-over evidence" button in the program: it opens the claims side's evidence view on
// its page host, over the signed-in business on the cloud stand-in, with the door photo fetched from the API
// base with the person's token and the saved drop-offs that may be deleted after the person confirms.

#include "brenvik_app/src/claims/claims_wiring.h"
#include "brenvik_app/src/claims/evidence_photo.h"
#include "brenvik_app/src/claims/handover_evidence_view.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_evidence_button.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include "platform/testing/http_peer.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using platform::testing::HttpPeer;
using platform::testing::runTask;

const QString wiringTenant = QStringLiteral("biz_bakery");
const QString wiringPhotoAddress = QStringLiteral("/api/t/biz_bakery/delivery-evidence/photo?app=3&order=41");
// The stand-in records a request's path and its query apart.
const QString wiringPhotoPath = QStringLiteral("/api/t/biz_bakery/delivery-evidence/photo");

// A page host in the shape of the hub's: each page records how it was opened and holds its body.
const char wiringHost[] = R"(Item {
    id: host
    objectName: "host"
    width: parent.width
    height: 900
    property int opened: 0
    function openHubPage(title, body, properties, maxWidth, closed, ownHeading) {
        const page = frame.createObject(host, {title: title, maxWidth: maxWidth, ownHeading: ownHeading === true})
        body.createObject(page, Object.assign({width: host.width, height: host.height}, properties))
        host.opened += 1
        return page
    }
    Component {
        id: frame
        Item { objectName: "host-page"; anchors.fill: parent; property string title; property real maxWidth; property bool ownHeading }
    }
})";

// The photos the shown view made for itself: each is fetched once, as soon as it shows.
std::vector<EvidencePhoto*> photosShownIn(QQuickItem* item) {
    std::vector<EvidencePhoto*> photos;
    for (EvidencePhoto* photo : item->findChildren<EvidencePhoto*>(QString(), Qt::FindDirectChildrenOnly))
        photos.push_back(photo);
    for (QQuickItem* child : item->childItems()) {
        const std::vector<EvidencePhoto*> more = photosShownIn(child);
        photos.insert(photos.end(), more.begin(), more.end());
    }
    return photos;
}

QByteArray wiringJpeg() {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

class ClaimsWiringTest : public account_testing::AccountViewTest {
protected:
    ClaimsWiringTest() { _opener = HandoverEvidenceButtonState::openView; }
    ~ClaimsWiringTest() override { HandoverEvidenceButtonState::openView = _opener; }

    // Signed in to the bakery, whose order 41 of app 3 has a door photo on record.
    void signInWithPhoto() {
        signInToWorkspace(standin_client::ownerEmail, wiringTenant);
        cloud->control("POST", QStringLiteral("/_standin/drivers/photo"),
                       Json{{"business", wiringTenant.toStdString()},
                            {"app", 3},
                            {"order", 41},
                            {"photo", wiringJpeg().toBase64().toStdString()}});
        cloud->clearRequests();
    }

    // The host shown and the button pressed on it; answers the evidence view model once it loaded.
    HandoverEvidenceView* pressButton(const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* host = harness->load(QString::fromLatin1(wiringHost), {720, 940}, look);
        EXPECT_TRUE(host) << harness->errors().toStdString();
        if (!host)
            return nullptr;
        button = std::make_unique<HandoverEvidenceButtonState>();
        button->setSessionObject(session.get());
        button->setTenant(wiringTenant);
        button->setApp(3);
        button->setOrder(QVariant(41.0));
        button->setCanManage(true);
        button->setPages(harness->find(QStringLiteral("host")));
        button->setWording(wording);
        button->press(harness->find(QStringLiteral("host")));
        if (!waitShown(QStringLiteral("evidence-view")))
            return nullptr;
        auto* view = item(QStringLiteral("evidence-view"))->property("view").value<HandoverEvidenceView*>();
        EXPECT_TRUE(view);
        if (!view || !QTest::qWaitFor([view] { return view->hasEvidence(); }, 10'000))
            return nullptr;
        return view;
    }

    std::unique_ptr<HandoverEvidenceButtonState> button;

private:
    HandoverEvidenceButtonState::ViewOpener _opener;
};

TEST_F(ClaimsWiringTest, TheEvidenceButtonOpensTheClaimsViewWithTheDoorPhotoAndTheSavedDropoffs) {
    signInWithPhoto();
    installClaimsViews();
    HandoverEvidenceView* view = pressButton();
    ASSERT_TRUE(view);
    EXPECT_EQ(harness->property(QStringLiteral("host"), "opened").toInt(), 1);
    QQuickItem* page = item(QStringLiteral("host-page"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->property("title").toString(), QStringLiteral("Delivery evidence"));
    // The view carries its own heading.
    EXPECT_TRUE(page->property("ownHeading").toBool());

    const std::vector<Json> asked = sent("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["body"], (Json{{"app", 3}, {"order", 41}}));
    EXPECT_EQ(view->handedOverLine(), QStringLiteral("No hand-over recorded yet"));
    EXPECT_EQ(view->photoAddresses(), QStringList{wiringPhotoAddress});
    const QVariantList dropoffs = view->dropoffs();
    ASSERT_EQ(dropoffs.size(), 2);
    EXPECT_EQ(dropoffs[0].toMap().value("note").toString(), QStringLiteral("Green gate, ring twice"));
    EXPECT_TRUE(dropoffs[0].toMap().value("hasPoint").toBool());
    EXPECT_TRUE(waitShown(QStringLiteral("evidence-delete-1")));

    // The photo came from the API base with the person's token.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sent("GET", wiringPhotoPath).empty(); }, 10'000));
    const Json fetched = sent("GET", wiringPhotoPath).front();
    EXPECT_EQ(fetched["query"], (Json{{"app", "3"}, {"order", "41"}}));
    // The route answers the business's members only: 200 means the token went along (the log masks it).
    EXPECT_EQ(fetched["status"], 200);
    EXPECT_EQ(standin_client::clientHeaders(fetched).count("authorization"), 1u);
    savePicture(QStringLiteral("claims_evidence_from_button"));
}

TEST_F(ClaimsWiringTest, InPersianTheViewOpensInPersian) {
    signInWithPhoto();
    installClaimsViews();
    HandoverEvidenceView* view = pressButton(QStringLiteral("fa"), Look{false, true});
    ASSERT_TRUE(view);
    EXPECT_EQ(item(QStringLiteral("host-page"))->property("title").toString(), QStringLiteral("مدرک تحویل"));
    EXPECT_EQ(view->wording(), "fa");
    EXPECT_NE(view->handedOverLine(), QStringLiteral("No hand-over recorded yet"));
    savePicture(QStringLiteral("claims_evidence_from_button_fa"));
}

TEST_F(ClaimsWiringTest, ASavedDropoffIsDeletedOnlyAfterTheConfirmationAndTheEvidenceReloads) {
    signInWithPhoto();
    installClaimsViews();
    HandoverEvidenceView* view = pressButton();
    ASSERT_TRUE(view);
    ASSERT_TRUE(press(QStringLiteral("evidence-delete-0")));
    ASSERT_TRUE(waitShown(QStringLiteral("evidence-keep")));
    ASSERT_TRUE(press(QStringLiteral("evidence-keep")));
    EXPECT_FALSE(view->confirming());
    EXPECT_TRUE(sent("DELETE", QStringLiteral("/api/t/biz_bakery/delivery-dropoffs/drop_bakery_1")).empty());

    ASSERT_TRUE(press(QStringLiteral("evidence-delete-0")));
    ASSERT_TRUE(waitShown(QStringLiteral("evidence-confirm-delete")));
    ASSERT_TRUE(press(QStringLiteral("evidence-confirm-delete")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sent("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence")).size() == 2u; },
        10'000));
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->busy(); }, 10'000));
    const std::vector<Json> deleted =
        sent("DELETE", QStringLiteral("/api/t/biz_bakery/delivery-dropoffs/drop_bakery_1"));
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0]["status"], 200);
    EXPECT_TRUE(view->error().isEmpty()) << view->error().toStdString();
    // The reloaded evidence no longer lists the deleted drop-off.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->dropoffs().size() == 1; }, 10'000));
    EXPECT_NE(view->dropoffs()[0].toMap().value("id").toString(), QStringLiteral("drop_bakery_1"));
}

TEST_F(ClaimsWiringTest, APhotoAddressOnAnotherLoopbackHostIsFetchedFromTheStandinWithoutReachingIt) {
    signInWithPhoto();
    installClaimsViews();
    HandoverEvidenceView* view = pressButton();
    ASSERT_TRUE(view);
    HttpPeer other;
    const QUrl elsewhere(other.url());
    const QString address = QStringLiteral("http://127.0.0.2:%1").arg(elsewhere.port()) + wiringPhotoAddress;
    // The view's own door photo fetches the same path: counted only once it has.
    const std::vector<EvidencePhoto*> own = photosShownIn(item(QStringLiteral("evidence-view")));
    ASSERT_FALSE(own.empty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&own] {
            return std::all_of(own.begin(), own.end(), [](EvidencePhoto* shown) {
                return shown->state() != EvidencePhoto::State::Idle &&
                       shown->state() != EvidencePhoto::State::Loading;
            });
        },
        10'000));
    QObject owner;
    auto* photo = qobject_cast<EvidencePhoto*>(view->makePhoto(address, &owner));
    ASSERT_TRUE(photo);
    const std::size_t before = sent("GET", wiringPhotoPath).size();
    photo->show();
    ASSERT_TRUE(QTest::qWaitFor([photo] { return photo->state() != EvidencePhoto::State::Loading; }, 10'000));
    EXPECT_EQ(photo->state(), EvidencePhoto::State::Ready) << photo->statusText().toStdString();
    ASSERT_EQ(sent("GET", wiringPhotoPath).size(), before + 1);
    const Json fetched = sent("GET", wiringPhotoPath).back();
    EXPECT_EQ(fetched["query"], (Json{{"app", "3"}, {"order", "41"}}));
    // The route answers the business's members only: 200 means the token went along (the log masks it).
    EXPECT_EQ(fetched["status"], 200);
    EXPECT_EQ(standin_client::clientHeaders(fetched).count("authorization"), 1u);
    EXPECT_TRUE(other.seen().empty());
}

TEST_F(ClaimsWiringTest, TheStandinAnswersTheWholeEvidenceOnlyForAnOrderWithEvidence) {
    signInWithPhoto();
    const auto evidenceOf = [this](int order) {
        RequestOptions options;
        options.body = Json{{"app", 3}, {"order", order}};
        return runTask(session->api().send(QByteArrayLiteral("POST"),
                                           QStringLiteral("/api/t/biz_bakery/delivery-evidence"),
                                           std::move(options)));
    };
    const Json photographed = evidenceOf(41);
    ASSERT_TRUE(photographed.is_object()) << photographed.dump();
    // No hand-over is on record for the order: only its photo and the business's saved drop-offs.
    EXPECT_FALSE(photographed.contains("at"));
    EXPECT_FALSE(photographed.contains("driver"));
    EXPECT_EQ(photographed["photo_url"], wiringPhotoAddress.toStdString());
    EXPECT_EQ(photographed["photo_urls"], Json::array());
    ASSERT_TRUE(photographed["dropoffs"].is_array());
    ASSERT_EQ(photographed["dropoffs"].size(), 2u);
    for (const Json& dropoff : photographed["dropoffs"]) {
        SCOPED_TRACE(dropoff.dump());
        for (const char* key : {"id", "created_at", "accuracy", "note", "lat", "lng", "src"})
            EXPECT_TRUE(dropoff.contains(key)) << key;
    }
    // The ids the drop-off route deletes.
    EXPECT_EQ(photographed["dropoffs"][0]["id"], "drop_bakery_1");
    EXPECT_EQ(evidenceOf(42), (Json{{"photo_url", nullptr}}));
}

TEST_F(ClaimsWiringTest, WithoutASessionNothingOpens) {
    QQuickItem* host = harness->load(QString::fromLatin1(wiringHost), {720, 940});
    ASSERT_TRUE(host) << harness->errors().toStdString();
    EvidenceViewRequest request;
    request.pages = harness->find(QStringLiteral("host"));
    request.context = harness->find(QStringLiteral("host"));
    request.tenant = wiringTenant;
    request.app = 3;
    request.order = 41;
    openClaimsEvidenceView(request);
    EXPECT_EQ(harness->property(QStringLiteral("host"), "opened").toInt(), 0);
}

} // namespace
} // namespace brenvik
