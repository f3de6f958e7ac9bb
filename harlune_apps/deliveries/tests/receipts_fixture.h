#pragma once

#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/deliveries/receipt_limits.h"
#include "harlune_apps/deliveries/tests/deliveries_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace harlune::testing {

// A JPEG-headed photo of `size` bytes, each a different picture for a different `seed`.
inline QByteArray jpegBytes(qsizetype size = 64, char seed = 'a') {
    QByteArray bytes(size, seed);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xD8);
    return bytes;
}
inline QString jpegPhoto(qsizetype size = 64, char seed = 'a') {
    return QString::fromLatin1(jpegBytes(size, seed).toBase64());
}
inline QStringList jpegPhotos(int count, qsizetype size = 64) {
    QStringList photos;
    for (int i = 0; i < count; ++i)
        photos.append(jpegPhoto(size, char('a' + i)));
    return photos;
}

// The delivery site with the process-wide receipt limits on the fixture's clock and emptied.
class ReceiptsTest : public DeliveriesTest {
protected:
    void SetUp() override {
        DeliveriesTest::SetUp();
        ReceiptLimits::shared().useClock(clock);
        ReceiptLimits::shared().clear();
    }
    void TearDown() override {
        ReceiptLimits::shared().clear();
        ReceiptLimits::shared().useClock(platform::systemClock());
        DeliveriesTest::TearDown();
    }

    // The names of the files in the receipts folder, sorted.
    QStringList receiptFiles() const { return QDir(receiptsDir()).entryList(QDir::Files, QDir::Name); }
};

} // namespace harlune::testing
