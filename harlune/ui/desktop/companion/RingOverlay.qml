import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.Companion

// Floats over whatever page is open, dialogs included: the test ring's status pill, the call this device
// took, and the card of a ring from the main computer, newest on top. It takes no input while none shows.
Item {
    id: root
    property QtObject model: null
    objectName: "ring-overlay"
    // Popups live in the window's overlay, outside this item: they take its reading direction from here.
    readonly property bool mirrored: root.LayoutMirroring.enabled

    RingOverlayModel {
        id: overlay
        model: root.model
    }

    Popup {
        id: note
        parent: root
        z: 10
        visible: overlay.ringNote !== ""
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        padding: 0
        x: Math.round((root.width - width) / 2)
        y: 12
        background: null
        contentItem: Pill {
            objectName: "ring-note"
            LayoutMirroring.enabled: root.mirrored
            label: overlay.ringNote
            tone: "amber"
            lampState: "ring"
        }
    }

    Popup {
        id: passed
        parent: root
        z: 20
        visible: overlay.passedCallShown
        modal: true
        dim: false
        closePolicy: Popup.NoAutoClose
        padding: 0
        x: 0
        y: 0
        width: root.width
        height: root.height
        background: null
        contentItem: Item {
            LayoutMirroring.enabled: root.mirrored
            LayoutMirroring.childrenInherit: true
            Loader {
                anchors.fill: parent
                active: overlay.passedCallShown
                sourceComponent: PassedCall {
                    model: root.model
                }
            }
        }
    }

    Popup {
        id: ring
        parent: root
        z: 30
        visible: overlay.ringShown
        modal: true
        dim: true
        focus: true
        closePolicy: Popup.NoAutoClose
        padding: 20
        width: Math.min(360, root.width - 2 * 26)
        // Centred by the popup's own positioner: a y bound to the height re-lays the card without end.
        anchors.centerIn: root
        T.Overlay.modal: Rectangle {
            objectName: "ring-dim"
            color: Qt.rgba(0, 0, 0, 0.54)
        }
        background: Rectangle {
            color: Theme.colors.navy
            radius: 18
        }
        // The card's texts wrap to the popup's width, and the card's height follows them.
        height: card.implicitHeight + topPadding + bottomPadding
        contentItem: RingCard {
            id: card
            objectName: "ring-card"
            LayoutMirroring.enabled: root.mirrored
            LayoutMirroring.childrenInherit: true
            overlay: overlay
        }
    }
}
