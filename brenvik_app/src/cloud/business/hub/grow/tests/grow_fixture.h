#pragma once

// The grow page over a real cloud session on the stand-in, offscreen, with the stand-in's kit and metrics
// laid by the test, the system's clipboard and share sheet replaced by ones that record what they were
// given, and the page inside a scrolling frame as the hub page holds it.

#include "brenvik_app/src/cloud/business/hub/grow/grow_screen.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_section.h"
#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_app/src/views/share_sheet.h"
#include "brenvik_app/src/views/testing/read_qr.h"
#include "brenvik_app/src/workspace.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::grow_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;

inline const QString kTenant = QStringLiteral("biz_bakery");
inline const QString kKitPath = QStringLiteral("/api/t/biz_bakery/growth/kit");
inline const QString kMetricsPath = QStringLiteral("/api/t/biz_bakery/growth/metrics");

class CopiedTexts : public ClipboardSeam {
public:
    QCoro::Task<void> setText(QString text) override {
        copied.append(text);
        co_return;
    }
    QStringList copied{};
};

struct SharedTexts : ShareTarget {
    struct Share {
        QString text;
        QString subject;
    };
    void shareText(const QString& text, const QString& subject, std::optional<QRectF>) override {
        shares.push_back({text, subject});
    }
    void shareFile(const QByteArray&, const QString&, const QString&, std::optional<QRectF>) override {}
    std::vector<Share> shares;
};

// A place as the kit answers it.
inline Json kitPlace(const char* id, const char* name, Json links = Json::object(),
                     const char* appLink = nullptr, int added = 0) {
    const std::string slug(id);
    Json place{{"place_id", id},
               {"name", name},
               {"code", "C" + slug},
               {"link", "https://order.brenvik.test/r/" + slug},
               {"links", std::move(links)},
               {"share_text", ""},
               {"referral_conditions", ""},
               {"app_link", appLink ? Json(appLink) : Json("")},
               {"app_added", added}};
    return place;
}

class GrowViewTest : public AccountViewTest {
protected:
    GrowViewTest() {
        harness = std::make_unique<ViewHarness>(QStringList{
            QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views"), QStringLiteral("Brenvik.Hub")});
        _seams = SystemConnectorActions::instance().setSeams({clipboard, {}});
    }
    ~GrowViewTest() override {
        SystemConnectorActions::instance().setSeams(_seams);
        harness.reset();
        session.reset();
        runFrames();
    }

    void enter(const QString& account = QStringLiteral("acct_owner")) { signInToWorkspace(account, kTenant); }

    void layKit(const Json& places) {
        cloud->control("POST", QStringLiteral("/_standin/growth"),
                       Json{{"business", kTenant.toStdString()}, {"kit", Json{{"places", places}}}});
    }
    void layMetrics(const Json& metrics) {
        cloud->control("POST", QStringLiteral("/_standin/growth"),
                       Json{{"business", kTenant.toStdString()}, {"metrics", metrics}});
    }

    // The session's scope; with `permissions`, as a staff member holding exactly those.
    HubScope scopeOf(std::optional<QStringList> permissions = std::nullopt) {
        HubScope scope;
        scope.session = session.get();
        if (permissions) {
            auto member = std::make_shared<Workspace>(*session->workspace());
            member->role = QStringLiteral("member");
            member->permissions = QSet<QString>(permissions->begin(), permissions->end());
            scope.seenWorkspace = member;
        }
        return scope;
    }

    // The page with these extra bindings, in a scrolling frame under a snack messenger and the recording
    // share sheet, handed `scope`; waits until every section it shows has loaded or failed.
    QQuickItem* showGrow(const HubScope& scope, const QString& wording = QStringLiteral("en"), Look look = {},
                         QSize size = {900, 2600}, const QString& bindings = {}) {
        const QString body =
            QStringLiteral("Item { width: parent.width; height: %3; ShareSheet.sheet: sheet\n"
                           "  SnackMessenger { objectName: \"snacks\"; anchors.fill: parent\n"
                           "    Flickable { id: scroll; objectName: \"scroll\"; anchors.fill: parent\n"
                           "      contentHeight: page.implicitHeight + 40; clip: true\n"
                           "      GrowScreen { id: page; objectName: \"view\"; x: 16; y: 12\n"
                           "        width: scroll.width - 32; wording: \"%1\"; %2 } } }\n"
                           "  Component { id: designerStub; Item {} } }")
                .arg(wording,
                     bindings.contains(QLatin1String("hostPages"))
                         ? bindings
                         : QStringLiteral("hostPages: ({\"qrDesigner\": designerStub}); ") + bindings)
                .arg(size.height() - 40);
        QQuickItem* root =
            harness->load(body, size, look, {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* page = harness->find(QStringLiteral("view"));
        if (!page)
            return nullptr;
        page->setProperty("scope", QVariant::fromValue(scope));
        EXPECT_TRUE(settled());
        harness->grab();
        return page;
    }

    // The states of the sections shown.
    std::vector<GrowSectionState*> sections() {
        std::vector<GrowSectionState*> found;
        for (const char* name : {"grow-your-app", "grow-kit", "grow-results"}) {
            if (QQuickItem* section = item(QString::fromLatin1(name)))
                found.push_back(section->property("state").value<GrowSectionState*>());
        }
        return found;
    }
    GrowSectionState* sectionState(const QString& name) {
        QQuickItem* section = item(name);
        return section ? section->property("state").value<GrowSectionState*>() : nullptr;
    }
    // Every section shown has loaded or failed, and every place of theirs is built (the first ones come
    // with the first frame, the rest right after it).
    bool settled() {
        return waitUntil([this] {
            for (GrowSectionState* state : sections()) {
                if (!state || (!state->hasData() && state->error().isEmpty()))
                    return false;
            }
            for (const char* name : {"grow-loyalty", "grow-budget"}) {
                QQuickItem* section = item(QString::fromLatin1(name));
                QObject* own = section ? section->property("section").value<QObject*>() : nullptr;
                if (own && !own->property("hasData").toBool() && own->property("error").toString().isEmpty())
                    return false;
            }
            const auto blocks = harness->window()->contentItem()->findChildren<QQuickItem*>(
                QStringLiteral("grow-place-block"));
            return std::all_of(blocks.begin(), blocks.end(),
                               [](QQuickItem* block) { return block->property("item").value<QObject*>(); });
        });
    }

    // The item and every item under it, the views made by repeaters and loaders too.
    static std::vector<QQuickItem*> itemsUnder(QQuickItem* top) {
        std::vector<QQuickItem*> found;
        if (!top)
            return found;
        found.push_back(top);
        for (QQuickItem* child : top->childItems()) {
            const std::vector<QQuickItem*> below = itemsUnder(child);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }

    // Every place block under the item has its place made.
    static bool allBuilt(QQuickItem* under) {
        if (under->objectName() == u"grow-place-block" && !under->property("item").value<QObject*>())
            return false;
        const QList<QQuickItem*> children = under->childItems();
        return std::all_of(children.begin(), children.end(),
                           [](QQuickItem* child) { return allBuilt(child); });
    }

    // What the item shows, cut from a fresh frame of the window.
    QImage pictureOf(const QString& name) {
        QQuickItem* shown = item(name);
        if (!shown)
            return {};
        const QImage frame = harness->grab();
        const qreal ratio = frame.devicePixelRatio();
        const QRectF area = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
        return frame.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toRect());
    }
    QString qrOf(const QString& name) { return testing::readQr(pictureOf(name)); }

    bool pressShown(const QString& name) {
        QQuickItem* found = harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
        if (!found)
            return false;
        harness->grab();
        harlune::ui::testing::clickItem(harness->window(), found);
        return true;
    }

    std::shared_ptr<CopiedTexts> clipboard = std::make_shared<CopiedTexts>();
    std::shared_ptr<SharedTexts> shared = std::make_shared<SharedTexts>();
    ShareSheet sheet{shared};

private:
    SystemConnectorActions::Seams _seams{};
};

} // namespace brenvik::grow_testing
