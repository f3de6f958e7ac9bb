#pragma once

// The settings screen and its social panel over a real cloud session on the stand-in, offscreen.

#include "brenvik_app/src/cloud/business/hub/settings/social_panel.h"
#include "brenvik_app/src/cloud/business/hub/tests/calls_fixture.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace brenvik::settings_testing {

using calls_testing::kTenant;
using harlune::ui::testing::Look;
using platform::testing::runTask;

// The 12 must match the app in scopeOf, laySocial and socialApi.
inline const QString kSocialPath = QStringLiteral("/api/t/biz_bakery/social/12/instagram");

class SettingsTest : public calls_testing::CallsTest {
protected:
    SettingsTest() {
        // Links are noted in `opened` and reported as handled, so no browser starts during a test.
        _kept = setExternalLinkOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    // The opener set above refers to this object, so the earlier one must return before it is
    // gone.
    ~SettingsTest() override { setExternalLinkOpener(_kept); }

    // The bakery's scope with its app 12 (none: before the first overview).
    HubScope scopeOf(std::optional<qint64> app = 12, bool orders = true) {
        // The overview stays unset only for no app with orders on; scopeOf(std::nullopt, false)
        // gives one without an app.
        HubScope scope;
        scope.session = session.get();
        if (app || !orders) {
            BusinessOverview overview;
            overview.app = app;
            overview.orders = orders;
            scope.overview = overview;
        }
        return scope;
    }

    // The feed's posts the stand-in lays for app 12: `count` pictures on this machine, every other one
    // with its own link.
    void layPosts(int count) {
        Json items = Json::array();
        for (int i = 0; i < count; ++i) {
            const QString picture = dir.filePath(QStringLiteral("post%1.png").arg(i));
            QImage image(60, 60, QImage::Format_RGB32);
            // Hues step by 40 and wrap at 360, so post 9 looks like post 0.
            image.fill(QColor::fromHsv((i * 40) % 360, 120, 220));
            image.save(picture);
            Json item{{"id", std::to_string(i)},
                      {"image", QUrl::fromLocalFile(picture).toString().toStdString()},
                      {"caption", "Post " + std::to_string(i)}};
            if (i % 2 == 0)
                item["permalink"] = "https://www.instagram.com/p/" + std::to_string(i) + "/";
            items.push_back(item);
        }
        laySocial(Json{{"items", items}});
    }
    void laySocial(Json members) {
        members["business"] = "biz_bakery";
        members["app"] = 12;
        cloud->control("POST", QStringLiteral("/_standin/social"), members);
    }
    void saveUsername(const char* username) {
        runTask(socialApi().save(QString::fromUtf8(username)));
        // Forgets the save itself, so tests count only later requests.
        cloud->clearRequests();
    }
    BusinessSocialApi socialApi() {
        BusinessSocialApi api;
        api.session = session.get();
        api.tenant = kTenant;
        api.app = 12;
        return api;
    }

    QStringList opened;
    QTemporaryDir dir;

private:
    platform::UrlOpener _kept;
};

} // namespace brenvik::settings_testing
