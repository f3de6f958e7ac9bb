import QtQuick
import QtQuick as QQ
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MapPicker
import Brenvik.Deliveries

// The deliveries on a street map: the base, the location checks, one pin per delivery, the route lines and
// the live drivers, with "Show all" and zoom controls and the banner of a location being placed. What is
// drawn and where the camera goes comes from `state`; the map reports its size, camera, taps and readiness
// back to it.
Rectangle {
    id: root
    property DeliveryMapState state: null
    color: "#E0E0E0"
    clip: true

    Loader {
        anchors.fill: parent
        active: root.state !== null
        sourceComponent: mapContent
    }

    // A tooltip that shows its text as it is.
    component PlainToolTip: ToolTip {
        id: tipBox
        contentItem: Text {
            text: tipBox.text
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.plex
            font.pointSize: 9 * Theme.pt
        }
        background: Rectangle {
            color: "#10233A"
            radius: 4
        }
    }

    Component {
        id: mapContent

        Item {
            id: content
            readonly property DeliveryMapState mapState: root.state

            // Where a point lies on the map now; re-read whenever the camera moves.
            function at(lat, lng) {
                tileMap.lat
                tileMap.lng
                tileMap.zoom
                tileMap.width
                tileMap.height
                return tileMap.positionOf(lat, lng)
            }

            TileMap {
                id: tileMap
                objectName: "map-view"
                anchors.fill: parent
                // The map itself never mirrors: east stays on the right.
                LayoutMirroring.enabled: false

                onWidthChanged: content.mapState.setViewSize(width, height)
                onHeightChanged: content.mapState.setViewSize(width, height)
                onCameraChanged: content.mapState.cameraMoved(lat, lng, zoom)
                onTapped: (lat, lng) => content.mapState.tapMap(lat, lng)
                Component.onCompleted: {
                    content.mapState.setViewSize(width, height)
                    content.mapState.mapReady()
                }
                Component.onDestruction: {
                    if (content.mapState)
                        content.mapState.mapRemoved()
                }

                Connections {
                    target: content.mapState
                    function onMoveCamera(lat, lng, zoom) {
                        tileMap.moveTo(lat, lng, zoom)
                    }
                }
            }

            // Scroll-wheel zoom is the one gesture the map leaves out.
            MouseArea {
                anchors.fill: tileMap
                acceptedButtons: Qt.NoButton
                onWheel: wheel => wheel.accepted = true
            }

            DeliveryMapLines {
                objectName: "map-lines"
                anchors.fill: tileMap
                visible: content.mapState.hasLines
                map: tileMap
                mapState: content.mapState
            }

            Item {
                id: markers
                anchors.fill: tileMap
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true

                Rectangle {
                    objectName: "pin-base"
                    readonly property point spot: content.at(content.mapState.baseLat, content.mapState.baseLng)
                    visible: content.mapState.hasBase
                    width: 32
                    height: 32
                    x: spot.x - width / 2
                    y: spot.y - height / 2
                    radius: 8
                    color: "#10233A"
                    border.color: "white"
                    border.width: 2
                    Icon {
                        anchors.centerIn: parent
                        name: "storefront"
                        size: 18
                        color: "#F2A93B"
                    }
                }

                Repeater {
                    model: content.mapState.checks
                    delegate: Rectangle {
                        required property string key
                        required property real lat
                        required property real lng
                        required property string text
                        required property string tip
                        required property color fill
                        readonly property point spot: content.at(lat, lng)
                        objectName: key
                        width: checkText.implicitWidth + 12
                        height: checkText.implicitHeight + 6
                        x: spot.x - width / 2
                        y: spot.y - height
                        radius: 4
                        color: fill
                        border.color: "white"
                        Text {
                            id: checkText
                            // Names, notes and messages come from outside: never read as markup.
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: parent.text
                            color: "white"
                            font.family: Theme.plex
                            font.bold: true
                            font.pointSize: 9 * Theme.pt
                        }
                        HoverHandler {
                            id: checkHover
                        }
                        PlainToolTip {
                            visible: checkHover.hovered && parent.tip !== ""
                            text: parent.tip
                        }
                    }
                }

                Repeater {
                    model: content.mapState.pins
                    // Hundreds of pins: each one's look is made over the frames after the first, so the board
                    // shows at once.
                    delegate: Loader {
                        id: marker
                        required property string deliveryId
                        required property real lat
                        required property real lng
                        required property color color
                        required property string label
                        required property string glyph
                        required property int diameter
                        required property color borderColor
                        required property int borderWidth
                        required property string stateWord
                        required property string paymentWord
                        required property color paymentColor
                        required property string lastDelivered
                        required property int markerHeight
                        readonly property point spot: content.at(lat, lng)
                        // The pin stands below the slot of the "Last delivered here" box, when there is one.
                        readonly property real pinTop: marker.lastDelivered !== "" ? marker.markerHeight - 90 : 0
                        objectName: "pin-" + deliveryId
                        width: 128
                        height: markerHeight
                        x: spot.x - width / 2
                        // The tip of the pin touches the delivery's point.
                        y: spot.y - pinTop - diameter - 6

                        asynchronous: true
                        sourceComponent: markerLook
                        Component {
                            id: markerLook
                            Item {
                                width: marker.width
                                height: marker.height

                                Rectangle {
                                    objectName: "last-delivered-" + marker.deliveryId
                                    // Its slot ends just above the pin.
                                    y: Math.max(0, marker.pinTop - 2 - height)
                                    readonly property alias text: lastText.text
                                    visible: marker.lastDelivered !== ""
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: Math.min(marker.width, lastText.implicitWidth + 10)
                                    height: lastText.implicitHeight + 6
                                    radius: 4
                                    color: "white"
                                    border.color: "#C8CED6"
                                    Text {
                                        id: lastText
                                        // Names, notes and messages come from outside: never read as markup.
                                        textFormat: Text.PlainText
                                        anchors.centerIn: parent
                                        width: parent.width - 10
                                        text: marker.lastDelivered
                                        color: "#1F1F1F"
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 4
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignHCenter
                                        font.family: Theme.plex
                                        font.pointSize: 8 * Theme.pt
                                    }
                                }

                                Item {
                                    id: pin
                                    objectName: "pin-look-" + marker.deliveryId
                                    y: marker.pinTop
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: marker.diameter
                                    height: marker.diameter + 6
                                    Rectangle {
                                        // The pin's tip: a small square of its colour turned 45°.
                                        width: 10
                                        height: 10
                                        rotation: 45
                                        color: marker.color
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: marker.diameter - 6
                                    }
                                    Rectangle {
                                        width: marker.diameter
                                        height: marker.diameter
                                        radius: width / 2
                                        color: marker.color
                                        border.color: marker.borderColor
                                        border.width: marker.borderWidth
                                        Icon {
                                            anchors.centerIn: parent
                                            visible: marker.glyph !== ""
                                            name: marker.glyph
                                            size: marker.diameter * 0.55
                                            color: "white"
                                        }
                                        Text {
                                            objectName: "pin-label-" + marker.deliveryId
                                            anchors.centerIn: parent
                                            visible: marker.label !== ""
                                            text: marker.label
                                            color: "white"
                                            font.family: Theme.plex
                                            font.bold: true
                                            font.pointSize: 11 * Theme.pt
                                        }
                                    }
                                    MouseArea {
                                        objectName: "pin-tap-" + marker.deliveryId
                                        anchors.fill: parent
                                        anchors.margins: -4
                                        onClicked: content.mapState.pickPin(marker.deliveryId)
                                        onPressAndHold: content.mapState.longPressPin(marker.deliveryId)
                                    }
                                }

                                Column {
                                    y: marker.pinTop + pin.height + 2
                                    width: marker.width
                                    spacing: 2
                                    Rectangle {
                                        objectName: "map-state-" + marker.deliveryId
                                        readonly property alias text: stateText.text
                                        visible: marker.stateWord !== ""
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: Math.min(marker.width, stateText.implicitWidth + 8)
                                        height: stateText.implicitHeight + 4
                                        radius: 3
                                        color: "white"
                                        Text {
                                            id: stateText
                                            // Names, notes and messages come from outside: never read as markup.
                                            textFormat: Text.PlainText
                                            anchors.centerIn: parent
                                            width: parent.width - 8
                                            text: marker.stateWord
                                            color: "#1F1F1F"
                                            elide: Text.ElideRight
                                            horizontalAlignment: Text.AlignHCenter
                                            font.family: Theme.plex
                                            font.bold: true
                                            font.pointSize: 8 * Theme.pt
                                        }
                                    }

                                    Rectangle {
                                        objectName: "map-payment-" + marker.deliveryId
                                        readonly property alias text: paymentText.text
                                        visible: marker.paymentWord !== ""
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: Math.min(marker.width, paymentText.implicitWidth + 8)
                                        height: paymentText.implicitHeight + 4
                                        radius: 3
                                        color: "white"
                                        Text {
                                            id: paymentText
                                            // Names, notes and messages come from outside: never read as markup.
                                            textFormat: Text.PlainText
                                            anchors.centerIn: parent
                                            width: parent.width - 8
                                            text: marker.paymentWord
                                            color: marker.paymentColor
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                            horizontalAlignment: Text.AlignHCenter
                                            font.family: Theme.plex
                                            font.bold: true
                                            font.pointSize: 8 * Theme.pt
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Repeater {
                    model: content.mapState.drivers
                    delegate: Column {
                        id: driver
                        required property string driverId
                        required property real lat
                        required property real lng
                        required property color color
                        required property string shortName
                        required property string tip
                        readonly property point spot: content.at(lat, lng)
                        objectName: "live-driver-" + driverId
                        x: spot.x - width / 2
                        y: spot.y - mark.height / 2
                        spacing: 1

                        Rectangle {
                            id: mark
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 30
                            height: 30
                            radius: 15
                            color: driver.color
                            border.color: "white"
                            border.width: 2
                            Icon {
                                anchors.centerIn: parent
                                name: "local_shipping"
                                size: 17
                                color: "white"
                            }
                        }
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: driver.shortName !== ""
                            width: nameText.implicitWidth + 8
                            height: nameText.implicitHeight + 2
                            radius: 3
                            color: "white"
                            Text {
                                id: nameText
                                // Names, notes and messages come from outside: never read as markup.
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: driver.shortName
                                color: "#1F1F1F"
                                font.family: Theme.plex
                                font.bold: true
                                font.pointSize: 8 * Theme.pt
                            }
                        }
                        HoverHandler {
                            id: driverHover
                        }
                        PlainToolTip {
                            visible: driverHover.hovered
                            text: driver.tip
                        }
                    }
                }
            }

            Rectangle {
                id: controls
                objectName: "map-controls"
                LayoutMirroring.enabled: false
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                width: buttons.implicitWidth + 8
                height: buttons.implicitHeight + 8
                radius: 8
                color: Theme.colors.surface
                border.color: Theme.colors.lineColor

                // The kit has a Grid of its own.
                QQ.Grid {
                    id: buttons
                    anchors.centerIn: parent
                    columns: content.mapState.controlsInRow ? 3 : 1
                    spacing: 2

                    Repeater {
                        model: [
                            { key: "map-fit", icon: "fit_screen", word: "showAll" },
                            { key: "map-zoom-in", icon: "zoom_in", word: "zoomIn" },
                            { key: "map-zoom-out", icon: "zoom_out", word: "zoomOut" }
                        ]
                        delegate: Rectangle {
                            required property var modelData
                            readonly property string tip: content.mapState.words[modelData.word]
                            objectName: modelData.key
                            width: 34
                            height: 34
                            radius: 6
                            color: press.pressed ? Theme.colors.lineColor : "transparent"
                            Accessible.role: Accessible.Button
                            Accessible.name: tip
                            Icon {
                                anchors.centerIn: parent
                                name: modelData.icon
                                size: 20
                                color: Theme.colors.ink
                            }
                            MouseArea {
                                id: press
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: {
                                    if (modelData.key === "map-fit")
                                        content.mapState.showAll()
                                    else if (modelData.key === "map-zoom-in")
                                        content.mapState.zoomIn()
                                    else
                                        content.mapState.zoomOut()
                                }
                            }
                            ToolTip.visible: press.containsMouse
                            ToolTip.text: tip
                        }
                    }
                }
            }

            Rectangle {
                objectName: "place-banner"
                readonly property alias text: bannerText.text
                LayoutMirroring.enabled: content.mapState.rightToLeft
                LayoutMirroring.childrenInherit: true
                visible: content.mapState.placing
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.bottomMargin: 40
                height: Math.max(bannerText.implicitHeight, cancel.implicitHeight) + 16
                radius: 10
                color: "#10233A"

                Text {
                    id: bannerText
                    // Names, notes and messages come from outside: never read as markup.
                    textFormat: Text.PlainText
                    anchors.left: parent.left
                    anchors.right: cancel.left
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 12
                    anchors.rightMargin: 8
                    text: content.mapState.placingText
                    color: "white"
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.family: Theme.plex
                    font.pointSize: 11 * Theme.pt
                }
                Button {
                    id: cancel
                    objectName: "place-cancel"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: content.mapState.words.cancel
                    font.family: Theme.plex
                    onClicked: content.mapState.cancelPlace()
                }
            }

            Rectangle {
                objectName: "map-attribution"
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
                    font.pointSize: 9 * Theme.pt
                }
            }
        }
    }
}
