import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MapPicker

// The full map picker: a dialog on wide windows, the whole window below 700.
Popup {
    id: root
    property bool wide: true
    property bool rtl: false
    property QtObject app: null
    property alias picker: picker
    objectName: "map-picker"
    modal: true
    focus: true
    padding: 0
    closePolicy: root.wide ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.CloseOnEscape
    x: root.wide ? Math.round((parent.width - width) / 2) : 0
    y: root.wide ? Math.round((parent.height - height) / 2) : 0
    width: root.wide ? Math.min(780, parent.width - 48) : parent.width
    height: root.wide ? Math.min(660, parent.height - 48) : parent.height
    onClosed: picker.close()

    MapPickerModel {
        id: picker
        map: tileMap
        onPlaceUsed: root.close()
        onFocusDropped: tileMap.forceActiveFocus()
    }

    background: Rectangle {
        objectName: "map-picker-frame"
        color: Theme.colors.surface
        radius: root.wide ? 12 : 0
        border.width: root.wide ? 1 : 0
        border.color: Theme.colors.lineColor
    }

    contentItem: Item {
        clip: true
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Title bar.
            Item {
                Layout.fillWidth: true
                implicitHeight: 52
                Text {
                    objectName: "map-title"
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.right: closeButton.left
                    text: "Choose on the map"
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(18)
                    elide: Text.ElideRight
                }
                Btn {
                    id: closeButton
                    objectName: "map-close"
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    label: "Close"
                    kind: "ghost"
                    small: true
                    press: () => root.close()
                }
            }

            // The map with the pin, the search card and the attribution.
            Item {
                objectName: "map-area"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                TileMap {
                    id: tileMap
                    objectName: "map-view"
                    anchors.fill: parent
                }
                MapGlyph {
                    objectName: "map-pin"
                    kind: "pin"
                    width: 44
                    height: 44
                    x: Math.round(parent.width / 2 - width / 2)
                    y: Math.round(parent.height / 2 - 40)
                    color: "#E5484D"
                    opacity: picker.chosen ? 1 : 0.45
                    shadowBlur: 6
                    enabled: false
                }

                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    spacing: 8

                    Rectangle {
                        width: parent.width
                        height: Math.max(44, searchField.implicitHeight + 4)
                        radius: 8
                        color: Theme.colors.surface
                        border.width: 1
                        border.color: Theme.colors.lineColor
                        MapGlyph {
                            id: searchGlyph
                            kind: "search"
                            color: Theme.colors.inkMuted
                            width: 18
                            height: 18
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        TextArea {
                            id: searchField
                            objectName: "map-search"
                            anchors.left: searchGlyph.right
                            anchors.right: searchAction.left
                            anchors.verticalCenter: parent.verticalCenter
                            placeholderText: "Search an address or postcode"
                            placeholderTextColor: Theme.theme.inputHint
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            wrapMode: TextEdit.Wrap
                            background: null
                            text: picker.searchText.text
                            onTextChanged: picker.searchText.text = text
                            // Two lines at most; the text scrolls inside.
                            height: Math.min(implicitHeight, 2 * font.pixelSize * 1.5 + topPadding + bottomPadding)
                            Keys.onReturnPressed: (event) => {
                                event.accepted = true
                                picker.search()
                            }
                            Keys.onEnterPressed: (event) => {
                                event.accepted = true
                                picker.search()
                            }
                        }
                        Item {
                            id: searchAction
                            width: 36
                            height: 36
                            anchors.right: parent.right
                            anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            Spinner {
                                objectName: "map-searching"
                                anchors.centerIn: parent
                                visible: picker.searching
                                size: 16
                            }
                            Btn {
                                objectName: "map-search-go"
                                anchors.centerIn: parent
                                visible: !picker.searching
                                iconName: "arrow_up"
                                kind: "ghost"
                                small: true
                                rotation: 90
                                press: () => picker.search()
                                ToolTip.visible: hovered
                                ToolTip.text: "Search"
                            }
                        }
                    }

                    Rectangle {
                        objectName: "map-results"
                        visible: picker.cardShown
                        width: parent.width
                        height: resultsColumn.implicitHeight + 12
                        radius: 8
                        color: Theme.colors.surface
                        border.width: 1
                        border.color: Theme.colors.lineColor
                        Column {
                            id: resultsColumn
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.topMargin: 6
                            Text {
                                objectName: "map-results-message"
                                visible: picker.cardMessage !== ""
                                width: parent.width
                                padding: 12
                                text: picker.cardMessage
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.colors.inkMuted
                                font.family: Theme.plex
                                font.pointSize: 13 * Theme.pt
                            }
                            Repeater {
                                model: picker.results
                                delegate: MouseArea {
                                    required property var modelData
                                    required property int index
                                    objectName: "map-hit-" + index
                                    width: resultsColumn.width
                                    height: hitText.implicitHeight + 16
                                    onClicked: picker.goToResult(index)
                                    MapGlyph {
                                        id: hitGlyph
                                        kind: "place"
                                        color: Theme.colors.inkMuted
                                        width: 18
                                        height: 18
                                        anchors.left: parent.left
                                        anchors.leftMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Column {
                                        id: hitText
                                        anchors.left: hitGlyph.right
                                        anchors.leftMargin: 10
                                        anchors.right: parent.right
                                        anchors.rightMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        Text {
                                            width: parent.width
                                            text: modelData.address
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                            color: Theme.colors.ink
                                            font.family: Theme.plex
                                            font.pointSize: 13.5 * Theme.pt
                                        }
                                        Text {
                                            width: parent.width
                                            text: modelData.label
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                            color: Theme.colors.inkMuted
                                            font.family: Theme.plex
                                            font.pointSize: 12 * Theme.pt
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "map-attribution"
                    // The map's corner does not change with the reading direction.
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
                        font.pointSize: 11 * Theme.pt
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: picker.openLicence(root.app)
                    }
                }
            }

            // The address of the pin and the button that takes it.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 10
                Muted {
                    objectName: "map-hint"
                    Layout.fillWidth: true
                    text: picker.hint
                    size: 12.5
                }
                Text {
                    text: "Address"
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 12 * Theme.pt
                }
                Rectangle {
                    Layout.fillWidth: true
                    readonly property real line: addressField.font.pixelSize * 1.45
                    Layout.preferredHeight: Math.max(2 * line, Math.min(4 * line, addressField.contentHeight))
                                            + addressField.topPadding + addressField.bottomPadding
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.width: addressField.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                    border.color: addressField.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                    TextArea {
                        id: addressField
                        objectName: "map-address"
                        anchors.fill: parent
                        anchors.rightMargin: picker.lookingUp ? 28 : 0
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        wrapMode: TextEdit.Wrap
                        background: null
                        text: picker.addressText.text
                        onTextChanged: picker.addressText.text = text
                    }
                    Spinner {
                        objectName: "map-looking-up"
                        visible: picker.lookingUp
                        size: 14
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Btn {
                    objectName: "map-use"
                    Layout.fillWidth: true
                    label: "Use this place"
                    iconName: "check"
                    kind: "primary"
                    big: true
                    press: picker.chosen ? () => picker.use() : null
                }
            }
        }
    }
}
