/*
 * Takes a picture of the built-in model panel in its main states and measures where a row's
 * buttons end up. The states are reached in order in one engine, and each needs the one before:
 * the downloaded model is the one started, and the running server is stopped before the failing
 * start. Panels are opened and closed around these steps, so what a picture shows comes from the
 * engine and not from an earlier view.
 */
#include "harlune/ui/desktop/ai_engines_section/builtin_panel_model.h"

#include "harlune/ui/desktop/ai_engines_section/tests/builtin_panel_fixture.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "platform/http/response.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using namespace harlune::desk::testing;
using harlune::ui::testing::Look;
using platform::testing::runTask;

class BuiltinPanelLooks : public BuiltinPanelTest {
protected:
    // Shows the panel in light, dark and right-to-left, saves each and checks every icon button has a name.
    void shoot(const QString& shot, const QString& title) {
        struct Variant {
            const char* name;
            Look look;
        };
        const Variant variants[] = {
            {"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};
        for (const Variant& variant : variants) {
            // Each look gets a panel of its own, closed at the end of the pass, so nothing
            // selected or scrolled carries over.
            ShownPanel shown;
            open(shown, variant.look);
            // The title tells that the panel has caught up with the engine. A failed assert ends
            // this helper, and the calling test still goes on to its next state.
            ASSERT_TRUE(eventually([&] { return shown.text("builtin-status-title") == title; }))
                << shot.toStdString() << " " << variant.name << ": "
                << shown.text("builtin-status-title").toStdString();
            EXPECT_EQ(harlune::ui::testing::unnamedIconButtons(shown.view.window()->contentItem()),
                      QStringList())
                << shot.toStdString() << " " << variant.name;
            // The rows' buttons end at the row's end (the start, right to left).
            QQuickItem* rowItem = shown.item(QStringLiteral("builtin-row-") + kQwen4Key);
            QQuickItem* download = shown.inRow(kQwen4Key, QStringLiteral("builtin-row-download"));
            ASSERT_TRUE(rowItem && download) << shot.toStdString();
            // Qt Quick settles layouts when it prepares a frame, so one is grabbed before the
            // positions are read.
            shown.view.grab();
            // The button's rectangle is mapped into the row's coordinates, which makes the result
            // independent of where the row lies in the panel.
            const QRectF place =
                download->mapRectToItem(rowItem, QRectF(0, 0, download->width(), download->height()));
            // The inset is 20 pixels with one pixel of tolerance. In a row 800 wide the button's
            // right edge must lie between 779 and 781; mirrored, its left edge must lie between 19
            // and 21.
            if (variant.look.rtl)
                EXPECT_NEAR(place.left(), 20, 1) << shot.toStdString() << " " << variant.name;
            else
                EXPECT_NEAR(place.right(), rowItem->width() - 20, 1)
                    << shot.toStdString() << " " << variant.name;
            shown.view.savePng(QStringLiteral("builtin-panel-%1-%2").arg(shot, QLatin1String(variant.name)));
        }
    }
};

TEST_F(BuiltinPanelLooks, EachMainStateInEveryLook) {
    startState();
    shoot(QStringLiteral("needs-llama"), QStringLiteral("Needs llama.cpp (free, open source)"));

    // The held reply is queued before the download starts, so the transfer stays open while the
    // pictures are taken.
    hub.then(hub.hold());
    {
        ShownPanel shown;
        open(shown);
        shown.panel->download(kSmallKey);
        // Once the request has arrived, this panel can close. The download carries on in the
        // engine, and shoot opens its own panels on it.
        ASSERT_TRUE(hub.waitForRequests(1));
    }
    shoot(QStringLiteral("downloading"), QStringLiteral("Needs llama.cpp (free, open source)"));
    // The body begins with the GGUF marker so that it is accepted as a model and put to use, which
    // the start below depends on.
    hub.release(platform::http::Response(200, QByteArray("GGUF") + QByteArray(4'000, 'm'),
                                         "application/octet-stream"));
    ASSERT_TRUE(toasted(QStringLiteral("Qwen3 1.7B downloaded and in use.")));

    installLlama();
    // The start comes after both the download and the installation, since it needs a chosen model
    // and a program to run it.
    runTask(engine().startBuiltin(), std::chrono::seconds(30));
    ASSERT_EQ(builtin().run(), EngineRun::running);
    shoot(QStringLiteral("running"), QStringLiteral("Running · Qwen3 1.7B"));

    // A healthy server with the same model is left alone: stopped first, it starts again and crashes.
    runTask(builtin().stop());
    // A child process gets its environment when it is launched, so the fault has to be set before
    // the start.
    qputenv("LLAMA_STANDIN_FAULT", "exit-at-start");
    runTask(engine().startBuiltin(), std::chrono::seconds(30));
    // The crash may be noticed after the start call has returned, so the failed state is waited
    // for.
    ASSERT_TRUE(eventually([&] { return builtin().run() == EngineRun::failed; }));
    builtin().log(
        QStringLiteral("llama_model_load: error loading model: tensor data is not within the file bounds"));
    shoot(QStringLiteral("failed"), QStringLiteral("Stopped"));
}

TEST_F(BuiltinPanelLooks, OnANarrowPanelTheButtonsGoUnderTheText) {
    startState();
    ShownPanel shown;
    // 480 pixels are too narrow for text and buttons side by side. The height of 1,700 leaves room
    // for the rows, which grow taller.
    open(shown, {}, {480, 1700});
    QQuickItem* rowItem = shown.item(QStringLiteral("builtin-row-") + kQwen4Key);
    QQuickItem* subtitle = shown.inRow(kQwen4Key, QStringLiteral("builtin-row-subtitle"));
    QQuickItem* download = shown.inRow(kQwen4Key, QStringLiteral("builtin-row-download"));
    ASSERT_TRUE(rowItem && subtitle && download);
    shown.view.grab();
    const QRectF text = subtitle->mapRectToItem(rowItem, QRectF(0, 0, subtitle->width(), subtitle->height()));
    const QRectF button =
        download->mapRectToItem(rowItem, QRectF(0, 0, download->width(), download->height()));
    // The button starts at or below the subtitle's lower edge, keeps the same 20-pixel inset, and
    // must still fit inside the row's height.
    EXPECT_GE(button.top(), text.bottom());
    EXPECT_NEAR(button.right(), rowItem->width() - 20, 1);
    EXPECT_LE(button.bottom(), rowItem->height());
    shown.view.savePng(QStringLiteral("builtin-panel-narrow"));
}

} // namespace
} // namespace harlune::desk
