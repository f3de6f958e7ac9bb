import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MapPicker

// A small fixed map showing one point; any tap goes to `tap`. A new point makes a new map.
Item {
    id: root
    property real lat: 0
    property real lng: 0
    property var tap: null
    readonly property string key: MapLayers.pointKey(root.lat, root.lng)
    implicitHeight: 200

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 6
        clip: true
        color: "#E0E0E0"

        Repeater {
            model: [root.key]
            delegate: TileMap {
                objectName: "place-map-view"
                width: frame.width
                height: frame.height
                interactive: false
                Component.onCompleted: moveTo(root.lat, root.lng, 17)
            }
        }
        MapGlyph {
            objectName: "place-map-pin"
            kind: "pin"
            width: 44
            height: 44
            x: Math.round(frame.width / 2 - width / 2)
            y: Math.round(frame.height / 2 - 40)
            color: "#E5484D"
            shadowBlur: 6
        }
        Rectangle {
            objectName: "place-map-attribution"
            LayoutMirroring.enabled: false
            visible: MapLayers.ownAttribution()
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: attribution.implicitWidth + 8
            height: attribution.implicitHeight + 4
            color: Qt.rgba(1, 1, 1, 0.8)
            Text {
                id: attribution
                anchors.centerIn: parent
                text: "© OpenStreetMap contributors"
                color: "#1F1F1F"
                font.family: Theme.plex
                font.pointSize: 10.5 * Theme.pt
            }
        }
        MouseArea {
            objectName: "place-map-tap"
            anchors.fill: parent
            onClicked: {
                if (typeof root.tap === "function")
                    root.tap()
            }
        }
    }
}
