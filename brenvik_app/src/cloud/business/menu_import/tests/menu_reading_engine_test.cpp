// Menu reading through the stand-in's hosted engine, whose AI is a loopback OpenAI-compatible model: the
// engine copies a photographed page to text and turns text into dishes, and the page saves the ticked ones
// into the engine's menu.

#include "brenvik_app/src/cloud/business/menu_import/business_menu_draft.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_import_page.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace brenvik {
namespace {

using harlune::ChatMessage;
using harlune::MenuDish;
using harlune::MenuPage;
using harlune::testing::ModelAnswer;
using harlune::testing::ModelPeer;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

// Builds the same page bytes on each call, as base64 without a prefix, so a test can look for the
// start of this text inside the request that reached the model.
QString pngPage() {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

bool carriesPicture(const Json& body) {
    // Searches the whole serialised request for the key that OpenAI-compatible chats use for
    // picture parts, so it is found however deep it is nested. A text that held the same word
    // would match too.
    return body.dump().find("image_url") != std::string::npos;
}

// The model copies any picture to the starters' text, and turns each text it is given into its dishes.
QString menuAnswer(bool picture, const QString& asked) {
    // A picture gets plain text back, not JSON. The dishes come from a later request that carries
    // this text, which is why the names here must match the ones looked for below.
    if (picture)
        return QStringLiteral("STARTERS\nTomato soup 4.50\nGarlic bread 3");
    Json dishes = Json::array();
    if (asked.contains(QStringLiteral("Tomato soup"))) {
        dishes.push_back(Json{{"name", "Tomato soup"}, {"price", "4.50"}, {"category", "Starters"}});
        // One price is a string and the other a number, so both forms pass through the reading:
        // "4.50" must end as 450 and 3 as 300.
        dishes.push_back(Json{{"name", "Garlic bread"}, {"price", 3}, {"category", "Starters"}});
    }
    if (asked.contains(QStringLiteral("Lemon cake")))
        dishes.push_back(Json{{"name", "Lemon cake"}, {"price", "5.25"}, {"category", "Desserts"}});
    // Text that names no known dish gives an empty "dishes" list, which is still a well-formed
    // answer.
    return QString::fromStdString(Json{{"dishes", dishes}}.dump());
}

// Joins the text of the request's messages and answers from that alone. No state is kept between
// requests, so neither their number nor their order changes an answer.
ModelAnswer menuModel(const Json& body) {
    QString asked;
    for (const Json& message : body.value("messages", Json::array()))
        asked += ModelPeer::contentOf(message);
    return ModelAnswer::says({menuAnswer(carriesPicture(body), asked)});
}

// Keeps the order of the dishes, so comparing the names also checks the order in which the reading
// returned them.
std::vector<std::string> namesOf(const std::vector<MenuDish>& dishes) {
    std::vector<std::string> names;
    for (const MenuDish& dish : dishes)
        names.push_back(dish.name);
    return names;
}

// Sets up a loopback model, an engine configured to use it and a remote model connected to that
// engine. A test's reading goes from the remote model to the engine and from there to the peer,
// whose recorded chats show what was sent.
class MenuReadingEngine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        peer.reply(menuModel);
        const QString data = folder.filePath(QStringLiteral("engine"));
        ASSERT_TRUE(QDir().mkpath(data));
        {
            // The inner scope closes the database before the engine starts on the same folder. The
            // model's address has to be written by then, since the engine is given nothing but the
            // data folder.
            const std::unique_ptr<harlune::Db> db =
                harlune::Db::openFile(QDir(data).filePath(QString::fromLatin1(harlune::Db::fileName)));
            harlune::testing::useModelAt(*db, peer.url());
        }
        testing::RemoteEngineOptions options;
        options.engineDataDir = data;
        remote = std::make_unique<testing::RemoteEngine>(options);
        model = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    }
    // Takes things down from the outside in: the view holds a bare pointer to the model, and the
    // model talks to the engine. The null check covers a SetUp that stopped before the model was
    // made.
    void TearDown() override {
        harness.reset();
        if (model)
            model->dispose();
        model.reset();
        remote.reset();
    }
    // Creates the app with example dishes, so its menu is not empty and a later save has to ask
    // whether to add or replace.
    qint64 restaurant() {
        return runTask(model->call(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                                   Json{{"name", "Olive"}, {"duz", false}, {"examples", true}}),
                       std::chrono::seconds(60))
            .get<qint64>();
    }
    QStringList menuNames() {
        const Json menu =
            runTask(model->call(QStringLiteral("business.menu"), Json::array()), std::chrono::seconds(30));
        QStringList names;
        for (const Json& item : menu.value("items", Json::array()))
            names.append(platform::toQString(item.value("name", std::string())));
        // Sorted so that comparisons do not depend on the order in which the engine lists the
        // menu.
        names.sort();
        return names;
    }
    // Counts over the chats recorded since the test began, so an unchanged number after a second
    // reading means that reading sent no picture.
    int pictureRequests() const {
        const std::vector<Json> chats = peer.chats();
        return static_cast<int>(std::count_if(chats.begin(), chats.end(), carriesPicture));
    }

    // Declared first and so destroyed last: the folder is deleted after the engine that keeps its
    // data in it is gone.
    QTemporaryDir folder;
    ModelPeer peer;
    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(MenuReadingEngine, TheEngineReadsAPhotoAndATextPageIntoDishes) {
    MenuReading reading = menuReadingFor(*model);
    const QString page = pngPage();
    const std::vector<MenuDish> photographed =
        runTask(reading(QStringList{page}, QString(), 1, 1), std::chrono::seconds(60));
    EXPECT_EQ(namesOf(photographed), (std::vector<std::string>{"Tomato soup", "Garlic bread"}));
    ASSERT_EQ(photographed.size(), 2u);
    // Prices are whole hundredths: "4.50" became 450 and the bare 3 became 300.
    EXPECT_EQ(photographed[0].price, 450);
    EXPECT_EQ(photographed[1].price, 300);
    EXPECT_EQ(photographed[0].category, "Starters");
    // The picture itself went to the model once, to be copied to text.
    EXPECT_EQ(pictureRequests(), 1);
    ASSERT_FALSE(peer.chats().empty());
    // Forty base64 characters stand for the first 30 bytes of the PNG, which reach through its
    // header with the width and height. Finding them shows that this page was sent and not just
    // some picture.
    EXPECT_NE(peer.chats().front().dump().find(page.left(40).toStdString()), std::string::npos);

    const std::vector<MenuDish> typed =
        runTask(reading(QStringList(), QStringLiteral("Lemon cake 5.25"), 1, 0), std::chrono::seconds(60));
    ASSERT_EQ(namesOf(typed), std::vector<std::string>{"Lemon cake"});
    EXPECT_EQ(typed[0].price, 525);
    EXPECT_EQ(pictureRequests(), 1);
}

TEST_F(MenuReadingEngine, ADeviceModelReadsInsteadOfTheEngineWhileTheHookOffersOne) {
    QStringList models;
    std::vector<QStringList> pictures;
    // Stands in for a model on the device and gives the same answers as the peer, so a difference
    // in the result would come from the route taken. It notes one entry per call in both lists,
    // which makes the first entries belong to the same call.
    DeviceChat chat = [&](std::vector<ChatMessage> messages, bool, QString name) -> QCoro::Task<QString> {
        models.append(name);
        QString asked;
        QStringList images;
        for (const ChatMessage& message : messages) {
            asked += message.content();
            images += message.images();
        }
        pictures.push_back(images);
        co_return menuAnswer(!images.isEmpty(), asked);
    };
    bool offered = true;
    // Reads the flag afresh on each call. The reading built below can therefore switch from the
    // device to the engine without being built again.
    DeviceMenuHook hook = [&]() -> QCoro::Task<std::optional<DeviceChat>> {
        co_return offered ? std::optional<DeviceChat>(chat) : std::nullopt;
    };
    MenuReading reading = menuReadingFor(*model, hook);
    const QString page = pngPage();
    // The photo yields the soup and the garlic bread, the typed text the cake and the soup once
    // more. The result has three names, with the photo's dishes ahead of the cake.
    const std::vector<MenuDish> read =
        runTask(reading(QStringList{page}, QStringLiteral("Lemon cake 5.25\nTomato soup 4.50"), 1, 1),
                std::chrono::seconds(30));
    // The soup on the photo and in the text is one dish.
    EXPECT_EQ(namesOf(read), (std::vector<std::string>{"Tomato soup", "Garlic bread", "Lemon cake"}));
    ASSERT_FALSE(models.isEmpty());
    EXPECT_EQ(models.front(), QStringLiteral("device"));
    EXPECT_EQ(models.count(QStringLiteral("device")), models.size());
    EXPECT_EQ(pictures.front(), QStringList{page});
    // Neither the peer nor the engine's own read request was used, so the whole reading stayed
    // with the device model.
    EXPECT_TRUE(peer.chats().empty());
    EXPECT_EQ(remote->sentCount(QStringLiteral("apps.readMenu")), 0);

    // Without a device model the same reading goes to the engine.
    offered = false;
    const qsizetype deviceCalls = models.size();
    const std::vector<MenuDish> typed =
        runTask(reading(QStringList(), QStringLiteral("Lemon cake 5.25"), 1, 0), std::chrono::seconds(60));
    EXPECT_EQ(namesOf(typed), std::vector<std::string>{"Lemon cake"});
    // The number of device calls has not moved, while the engine now counts its first read
    // request: the hook's empty answer sent the reading there.
    EXPECT_EQ(models.size(), deviceCalls);
    EXPECT_EQ(remote->sentCount(QStringLiteral("apps.readMenu")), 1);
    EXPECT_FALSE(peer.chats().empty());
}

TEST_F(MenuReadingEngine, AFailingModelIsReportedAndKeepsThePage) {
    peer.setRefusing(true);
    BusinessMenuDraft draft;
    draft.setText(QStringLiteral("Lemon cake 5.25"));
    // The failure does not escape from the task. It ends up as one entry in the draft's errors,
    // and the draft returns to the choosing phase with its text intact, so the owner can try
    // again.
    runTask(draft.read(menuReadingFor(*model)), std::chrono::seconds(90));
    EXPECT_EQ(draft.errors().size(), 1);
    EXPECT_TRUE(draft.dishes().empty());
    EXPECT_EQ(draft.text(), QStringLiteral("Lemon cake 5.25"));
    EXPECT_EQ(draft.phase(), BusinessMenuDraft::Phase::Choose);
}

TEST_F(MenuReadingEngine, ThePageReadsAPhotoAndTextAndSavesTheTickedDishes) {
    const qint64 app = restaurant();
    ASSERT_FALSE(menuNames().isEmpty());
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    // The page closes itself through the given function, which here just sets a flag on the
    // messenger. The test waits for that flag as the sign that the save went through.
    const QString body = QStringLiteral(R"(SnackMessenger {
    objectName: "snacks"; width: parent.width; height: 900
    property bool closed: false
    SavedMenuImportPage {
        objectName: "view"; anchors.fill: parent
        model: engineModel; appId: %1; wording: "en"
        closePage: function() { parent.closed = true }
    }
})")
                             .arg(app);
    // The scene gets a bare pointer and does not own the model. The fixture keeps it alive until
    // the view has been reset.
    QVariantMap context{{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(model.get())}};
    ASSERT_TRUE(harness->load(body, {760, 940}, {}, context)) << harness->errors().toStdString();
    // The messenger exists only once the scene has loaded, so it is handed to the model after the
    // load and not before.
    model->setMessenger(harness->findAs<harlune::ui::SnackMessenger>(QStringLiteral("snacks")));
    auto* page =
        harness->find(QStringLiteral("view"))->property("pageState").value<SavedMenuImportPageState*>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)))
        << page->error().toStdString();

    // addPages returns how many pages it took, so 1 means the page was accepted.
    ASSERT_EQ(page->addPages({MenuPage{"starters.png", pngPage()}}), 1);
    harness->type(QStringLiteral("menu-text"), QStringLiteral("Lemon cake 5.25"));
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("menu-read")));
    ASSERT_TRUE(
        waitUntil([&] { return page->phase() == QStringLiteral("review"); }, std::chrono::seconds(90)))
        << page->errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(page->errors().isEmpty()) << page->errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pictureRequests(), 1);
    // Two dishes came from the photo and one from the typed text, and they start out ticked.
    EXPECT_EQ(page->pickedCount(), 3);

    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("keep-Garlic bread")));
    ASSERT_TRUE(waitUntil([&] { return page->pickedCount() == 2; }));
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("menu-save")));
    // The template's examples are already in the menu, so saving stops to ask first.
    ASSERT_TRUE(waitUntil([&] { return page->asking(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("menu-replace")));
    ASSERT_TRUE(waitUntil([&] { return harness->property(QStringLiteral("snacks"), "closed").toBool(); },
                          std::chrono::seconds(30)));
    // Replacing removed the examples, and the unticked garlic bread was not saved. The two names
    // are in sorted order, as menuNames returns them.
    EXPECT_EQ(menuNames(), (QStringList{QStringLiteral("Lemon cake"), QStringLiteral("Tomato soup")}));
}

} // namespace
} // namespace brenvik
