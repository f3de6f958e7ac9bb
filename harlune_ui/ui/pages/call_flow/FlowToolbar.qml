import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// Zoom, fit, tidy, find and the canvas height.
Row {
    id: root
    property QtObject flow: null
    spacing: 6

    FlowIconButton {
        objectName: "flow-zoom-out"
        iconName: "zoom_out"
        tip: "Zoom out"
        onClicked: root.flow.zoomOut()
    }
    Rectangle {
        width: 54
        height: 34
        radius: 6
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
        Text {
            objectName: "flow-zoom-text"
            anchors.centerIn: parent
            text: root.flow ? root.flow.zoomText : ""
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12 * Theme.pt
        }
    }
    FlowIconButton {
        objectName: "flow-zoom-in"
        iconName: "zoom_in"
        tip: "Zoom in"
        onClicked: root.flow.zoomIn()
    }
    FlowIconButton {
        objectName: "flow-fit"
        iconName: "fit_screen"
        tip: "Fit everything on screen"
        onClicked: root.flow.fit()
    }
    FlowIconButton {
        objectName: "flow-tidy"
        iconName: "auto_fix_high"
        tip: "Tidy up: set the cards out neatly"
        enabled: root.flow && root.flow.hasAgents
        onClicked: root.flow.tidyUp()
    }
    FlowIconButton {
        objectName: "flow-find"
        iconName: "search"
        tip: "Go to an agent"
        enabled: root.flow && root.flow.hasAgents
        onClicked: root.flow.findAgent()
    }
    FlowIconButton {
        objectName: "flow-tall"
        iconName: root.flow && root.flow.tall ? "close_fullscreen" : "open_in_full"
        tip: root.flow && root.flow.tall ? "Smaller canvas" : "Taller canvas"
        onClicked: root.flow.toggleTall()
    }
}
