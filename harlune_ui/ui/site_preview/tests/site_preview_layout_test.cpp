#include "harlune_ui/ui/site_preview/site_preview_layout.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui::site_preview_layout_tests {
namespace {

std::unique_ptr<SitePreviewLayout> sized(qreal width, qreal height) {
    auto layout = std::make_unique<SitePreviewLayout>();
    layout->setAvailableWidth(width);
    layout->setAvailableHeight(height);
    return layout;
}

struct PhoneCase {
    qreal width, height, scale;
};

TEST(SitePreviewLayout, phoneFrameIsScaledDownToFitAndNeverUp) {
    // The framed phone is 406 by 860.
    const PhoneCase cases[] = {
        {1600, 1000, 1}, {406, 860, 1}, {800, 430, 0.5},       {203, 2000, 0.5},      {203, 430, 0.5},
        {1000, 0, 1},    {0, 0, 1},     {300, 0, 300.0 / 406}, {0, 645, 645.0 / 860},
    };
    for (const PhoneCase& c : cases) {
        const std::unique_ptr<SitePreviewLayout> layout = sized(c.width, c.height);
        EXPECT_DOUBLE_EQ(layout->phoneScale(), c.scale) << c.width << " x " << c.height;
    }
}

struct DesktopCase {
    qreal width, height;
    bool fills;
    qreal laidWidth, laidHeight, scale;
};

TEST(SitePreviewLayout, computerScreenRendersAtComputerWidthAndScalesToTheWidth) {
    const DesktopCase cases[] = {
        // a wide pane shows the page unscaled
        {1280, 700, true, 1280, 700, 1},
        {1500, 900, true, 1500, 900, 1},
        // narrower: laid out 1280 wide and as high as the height times 1280 over the width
        {640, 400, false, 1280, 800, 0.5},
        {1000, 500, false, 1280, 640, 1000.0 / 1280},
        {1279, 100, false, 1280, 100 * 1280.0 / 1279, 1279.0 / 1280},
        // an unbounded height fills
        {640, 0, true, 640, 0, 1},
    };
    for (const DesktopCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const std::unique_ptr<SitePreviewLayout> layout = sized(c.width, c.height);
        EXPECT_EQ(layout->desktopFills(), c.fills);
        EXPECT_DOUBLE_EQ(layout->desktopWidth(), c.laidWidth);
        EXPECT_DOUBLE_EQ(layout->desktopHeight(), c.laidHeight);
        EXPECT_DOUBLE_EQ(layout->desktopScale(), c.scale);
        // Scaled, the page is exactly as wide and as high as the space.
        if (!c.fills) {
            EXPECT_DOUBLE_EQ(layout->desktopWidth() * layout->desktopScale(), c.width);
            EXPECT_DOUBLE_EQ(layout->desktopHeight() * layout->desktopScale(), c.height);
        }
    }
}

struct ThumbnailCase {
    qreal width, height, scale, x;
};

TEST(SitePreviewLayout, thumbnailCoversItsBoxFromTheTopCentre) {
    const ThumbnailCase cases[] = {
        {195, 422, 0.5, 0},
        // wider than the phone's shape: the width decides and the page is cut at the bottom
        {390, 300, 1, 0},
        // taller: the height decides and the page is cut on both sides alike
        {100, 422, 0.5, (100 - 195) / 2.0},
        {780, 1688, 2, 0},
    };
    for (const ThumbnailCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const std::unique_ptr<SitePreviewLayout> layout = sized(c.width, c.height);
        EXPECT_DOUBLE_EQ(layout->thumbnailScale(), c.scale);
        EXPECT_DOUBLE_EQ(layout->thumbnailX(), c.x);
        EXPECT_GE(390 * layout->thumbnailScale(), c.width);
        EXPECT_GE(844 * layout->thumbnailScale(), c.height);
    }
}

TEST(SitePreviewLayout, notifiesOnlyWhenTheSpaceChanges) {
    SitePreviewLayout layout;
    QSignalSpy spy(&layout, &SitePreviewLayout::changed);
    layout.setAvailableWidth(300);
    layout.setAvailableWidth(300);
    layout.setAvailableHeight(200);
    layout.setAvailableHeight(200);
    EXPECT_EQ(spy.count(), 2);
}

} // namespace
} // namespace harlune::ui::site_preview_layout_tests
