import QtQuick
import Harlune.Ui

// The responsive grid: one column below 640 wide, else `columns` of equal width.
GridFlow {
    columns: 2
    gap: 16
    mirrored: LayoutMirroring.enabled
}
