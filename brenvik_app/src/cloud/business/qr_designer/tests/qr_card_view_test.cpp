// The on-screen card view: it paints its picture, skips the repaint for a picture of the same document,
// pictures and bleed, and a malformed card stops at its failing step with a warning instead of throwing.
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_view.h"
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_card_fixture.h"
#include "platform/testing/category_messages.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::testing::qr_card_view_test {
namespace {

using namespace brenvik::testing::qr_card;

Json filled(const char* colour) {
    return {{"t", "rect"}, {"x", 0}, {"y", 0}, {"w", 40}, {"h", 30}, {"fill", colour}};
}

QVariant pictureOf(std::shared_ptr<const Json> doc, std::shared_ptr<const QrCardImages> images = nullptr) {
    return QVariant::fromValue(
        QrCardPictureRef{std::make_shared<const QrCardPicture>(std::move(doc), std::move(images), false)});
}

class QrCardPictureView : public ::testing::Test {
protected:
    void SetUp() override {
        harlune::ui::installFonts();
        _window.resize(160, 120);
        _view = new QrCardView(_window.contentItem());
        _view->setSize(QSizeF(160, 120));
        _window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
    }

    QRgb centre() { return _window.grabWindow().pixel(80, 60); }

    QQuickWindow _window;
    QrCardView* _view = nullptr;
};

TEST_F(QrCardPictureView, PaintsANewDocumentButNotTheSameOneAgain) {
    const auto green = card(40, 30, {filled("#2E7D32")});
    _view->setPicture(pictureOf(green));
    EXPECT_EQ(centre(), qRgb(0x2E, 0x7D, 0x32));
    const int painted = _view->paints();
    EXPECT_GE(painted, 1);

    // Another picture of the very same document and pictures draws the same card.
    _view->setPicture(pictureOf(green));
    EXPECT_EQ(centre(), qRgb(0x2E, 0x7D, 0x32));
    EXPECT_EQ(_view->paints(), painted);

    _view->setPicture(pictureOf(card(40, 30, {filled("#1565C0")})));
    EXPECT_EQ(centre(), qRgb(0x15, 0x65, 0xC0));
    EXPECT_EQ(_view->paints(), painted + 1);
    EXPECT_TRUE(_view->picture().canConvert<QrCardPictureRef>());
}

TEST_F(QrCardPictureView, MalformedCardStopsAtItsFailingStepWithAWarning) {
    platform::testing::CategoryMessages warnings("brenvik.business.qr", QtWarningMsg);
    _view->setPicture(pictureOf(card(40, 30, {filled("#C62828"), {{"t", "qr"}, {"size", 10}}})));
    EXPECT_EQ(centre(), qRgb(0xC6, 0x28, 0x28)) << "the step before the failure is shown";
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines.front().contains(QStringLiteral("no size in modules")))
        << warnings.lines.front().toStdString();
}

} // namespace
} // namespace brenvik::testing::qr_card_view_test
