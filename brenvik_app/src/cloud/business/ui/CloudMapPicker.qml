import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MapPicker
import Brenvik.BusinessPages

// The cloud client's map picker: the map under a fixed pin with a search over it, the business address
// under it and the place the owner takes. Its opener shows it as a dialog or a whole page and reads
// `picker.picked` once `done` is raised.
Item {
    id: root
    property string wording: "en"
    property bool rtl: wording !== "en"
    property QtObject timers: null
    property alias picker: state
    signal done()
    objectName: "map-picker"
    implicitWidth: 780
    implicitHeight: 660

    function word(en) { return state.word(root.wording, en) }

    MapPickerState {
        id: state
        map: tileMap
        timers: root.timers
        wording: root.wording
        onFocusDropped: tileMap.forceActiveFocus()
        onFinished: root.done()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true

        Text {
            objectName: "map-title"
            Layout.fillWidth: true
            Layout.margins: 16
            text: root.word("Choose on the map")
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
            elide: Text.ElideRight
        }

        Item {
            objectName: "map-area"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            TileMap {
                id: tileMap
                objectName: "map-view"
                anchors.fill: parent
                // The map itself never mirrors: east stays on the right.
                LayoutMirroring.enabled: false
            }
            MapGlyph {
                objectName: "map-pin"
                kind: "pin"
                width: 44
                height: 44
                x: Math.round(parent.width / 2 - width / 2)
                y: Math.round(parent.height / 2 - 40)
                color: "#E5484D"
                opacity: state.chosen ? 1 : 0.45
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
                    height: 44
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
                    TextField {
                        id: searchField
                        objectName: "map-search"
                        anchors.left: searchGlyph.right
                        anchors.right: searchAction.left
                        anchors.verticalCenter: parent.verticalCenter
                        placeholderText: root.word("Search an address or postcode")
                        placeholderTextColor: Theme.theme.inputHint
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        horizontalAlignment: TextInput.AlignLeft
                        background: null
                        text: state.searchText.text
                        onTextChanged: state.searchText.text = text
                        onAccepted: state.search()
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
                            visible: state.searching
                            size: 16
                        }
                        Btn {
                            objectName: "map-search-go"
                            anchors.centerIn: parent
                            visible: !state.searching
                            iconName: "arrow_up"
                            kind: "ghost"
                            small: true
                            rotation: root.rtl ? -90 : 90
                            press: () => state.search()
                            ToolTip.visible: hovered
                            ToolTip.text: root.word("Search")
                        }
                    }
                }

                Rectangle {
                    objectName: "map-results"
                    visible: state.panelShown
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
                            visible: state.panelMessage !== ""
                            width: parent.width
                            padding: 12
                            text: state.panelMessage
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            color: Theme.colors.inkMuted
                            font.family: Theme.plex
                            font.pointSize: 13 * Theme.pt
                        }
                        Repeater {
                            model: state.results
                            delegate: MouseArea {
                                required property var modelData
                                required property int index
                                objectName: "map-hit-" + index
                                width: resultsColumn.width
                                height: hitText.implicitHeight + 16
                                onClicked: state.goToResult(index)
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
                                        horizontalAlignment: Text.AlignLeft
                                        elide: Text.ElideRight
                                        color: Theme.colors.ink
                                        font.family: Theme.plex
                                        font.pointSize: 13.5 * Theme.pt
                                    }
                                    Text {
                                        width: parent.width
                                        text: modelData.label
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignLeft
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
                LayoutMirroring.enabled: false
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
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10
            Muted {
                objectName: "map-hint"
                Layout.fillWidth: true
                text: state.hint
                size: 12.5
            }
            Text {
                text: root.word("Business address")
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12 * Theme.pt
            }
            Rectangle {
                Layout.fillWidth: true
                readonly property real line: addressField.font.pixelSize * 1.45
                Layout.preferredHeight: Math.max(2 * line, Math.min(3 * line, addressField.contentHeight))
                                        + addressField.topPadding + addressField.bottomPadding
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: addressField.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                border.color: addressField.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                TextArea {
                    id: addressField
                    objectName: "map-address"
                    anchors.fill: parent
                    anchors.rightMargin: state.lookingUp ? 28 : 0
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 18 * Theme.pt
                    horizontalAlignment: TextEdit.AlignLeft
                    wrapMode: TextEdit.Wrap
                    background: null
                    text: state.addressText.text
                    // The picker's own writes arrive through the binding and already match.
                    onTextChanged: {
                        if (text !== state.addressText.text) {
                            state.addressText.text = text
                            state.addressEdited()
                        }
                    }
                }
                Spinner {
                    objectName: "map-looking-up"
                    visible: state.lookingUp
                    size: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            ColumnLayout {
                objectName: "map-suggestion"
                visible: state.hasSuggestion
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: root.word("Update the address to this place?")
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "map-suggested-address"
                    Layout.fillWidth: true
                    text: state.suggestedAddress
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                RowLayout {
                    spacing: 8
                    Btn {
                        objectName: "map-keep-address"
                        label: root.word("Keep my address")
                        kind: "ghost"
                        small: true
                        press: () => state.keepAddress()
                    }
                    Btn {
                        objectName: "map-update-address"
                        label: root.word("Update address")
                        kind: "ghost"
                        small: true
                        press: () => state.updateAddress()
                    }
                }
            }
            Btn {
                objectName: "map-use"
                Layout.fillWidth: true
                label: root.word("Use this place")
                iconName: "check"
                kind: "primary"
                big: true
                press: state.chosen ? () => state.use() : null
            }
        }
    }
}
