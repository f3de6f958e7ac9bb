import QtQuick
import Brenvik.Views

// The brand the engine UI shows in local mode, on its dark surfaces.
BrenvikBrand {
    size: 19
    onLight: false
}
