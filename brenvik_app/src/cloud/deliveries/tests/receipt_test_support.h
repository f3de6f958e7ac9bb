#pragma once

// What the receipt tests share: pictures to pick, and a receipt page shown over a scripted api.

#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "harlune_ui/ui/shared/photo_pick.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <memory>

namespace brenvik::deliveries_testing {

// A small picture of one colour, its bytes telling the pictures apart.
inline QByteArray receiptPng(const QColor& colour, QSize size = {60, 90}, const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline harlune::ui::PickedPhoto pickedPng(int n) {
    static const QColor colours[] = {QColor(0xE0, 0x6C, 0x4F), QColor(0x3B, 0x82, 0xC4),
                                     QColor(0x4F, 0xA8, 0x6A), QColor(0xF2, 0xA9, 0x3B),
                                     QColor(0x8E, 0x5B, 0xC9), QColor(0x55, 0x5F, 0x6D),
                                     QColor(0xC9, 0x3B, 0x6E), QColor(0x2E, 0xA3, 0xA3)};
    return harlune::ui::PickedPhoto{receiptPng(colours[n % 8]), QStringLiteral("receipt-%1.png").arg(n)};
}

class ReceiptPageTest : public DeliveriesTest {
protected:
    // The views go before the api they work through.
    ~ReceiptPageTest() override {
        harness.reset();
        runFrames();
    }

    // The api as a page's value; the scripted api lives as long as the test.
    QObject* apiHandle() {
        if (!handle)
            handle = std::make_unique<DeliveriesApiHandle>(
                std::shared_ptr<DeliveriesApi>(&api, [](DeliveriesApi*) {}));
        return handle.get();
    }

    ScriptedDeliveriesApi api;
    std::unique_ptr<DeliveriesApiHandle> handle;
};

} // namespace brenvik::deliveries_testing
