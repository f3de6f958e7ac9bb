import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// The business setup steps: a dialog of at most 1000 by 760 on wide windows, the whole window below 600.
Popup {
    id: root
    property SetupStepsModel steps: null
    property QtObject appModel: null
    property bool rtl: false
    readonly property bool wide: root.steps ? root.steps.dialog : true
    objectName: "setup-steps"
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: if (root.steps) root.steps.viewClosed()
    x: root.wide ? Math.round((parent.width - width) / 2) : 0
    y: root.wide ? Math.round((parent.height - height) / 2) : 0
    width: root.wide ? Math.min(1000, parent.width - 48) : parent.width
    height: root.wide ? Math.min(760, parent.height - 48) : parent.height

    background: Rectangle {
        color: Theme.colors.pageBg
        radius: root.wide ? 12 : 0
        border.width: root.wide ? 1 : 0
        border.color: Theme.colors.lineColor
        antialiasing: true
    }

    contentItem: Item {
        clip: true
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        StepContent {
            anchors.fill: parent
            steps: root.steps
            appModel: root.appModel
            onCloseAsked: root.close()
        }
    }
}
