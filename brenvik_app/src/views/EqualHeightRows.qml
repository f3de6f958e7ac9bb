import QtQuick
import Brenvik.Views

// Rows of `columns` cells of one height each (the tallest cell's), separated by `gap` both ways.
EqualHeightFlow {
    columns: 1
    gap: 0
    mirrored: LayoutMirroring.enabled
}
