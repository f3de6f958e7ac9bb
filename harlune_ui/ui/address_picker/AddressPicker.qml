import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MapPicker
import Harlune.Ui.AddressPicker

// The business address block of a set-up page: the field with type-ahead, the candidates, the pin.
ColumnLayout {
    id: root
    property AddressSpot spot: null
    property string label: ""
    property string helpText: ""
    // A platform::ClockTimers for the delays; the system clock when null.
    property QtObject timers: null
    // The AppModel of the view tree (the map's licence link goes through it).
    property QtObject appModel: null
    readonly property AddressPickerModel model: vm
    spacing: 8

    AddressPickerModel {
        id: vm
        objectName: "address-picker-model"
        spot: root.spot
        timers: root.timers
        model: root.appModel
        onReleaseFocus: input.focus = false
    }

    Connections {
        target: root.spot ? root.spot.address : null
        function onTextChanged() {
            if (input.text !== root.spot.address.text)
                input.text = root.spot.address.text
        }
    }

    Field {
        Layout.fillWidth: true
        label: root.label

        Item {
            Layout.fillWidth: true
            implicitHeight: Math.min(Math.max(input.implicitHeight, frame.minHeight), frame.maxHeight)

            Rectangle {
                id: frame
                readonly property real lineHeight: input.font.pixelSize > 0 ? input.font.pixelSize * 1.45 : 20
                readonly property real minHeight: 2 * frame.lineHeight + input.topPadding + input.bottomPadding
                readonly property real maxHeight: 6 * frame.lineHeight + input.topPadding + input.bottomPadding
                anchors.fill: parent
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: input.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                border.color: input.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
            }
            Icon {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: 12
                y: 12
                name: "search"
                size: 18
                color: Theme.colors.inkMuted
            }
            ScrollView {
                id: scroller
                anchors.fill: parent
                anchors.leftMargin: 38
                anchors.rightMargin: 38
                TextArea {
                    id: input
                    objectName: "biz-address"
                    text: root.spot ? root.spot.address.text : ""
                    placeholderText: "Start typing your address or postcode"
                    placeholderTextColor: Theme.theme.inputHint
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    inputMethodHints: Qt.ImhMultiLine
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    topPadding: 10
                    bottomPadding: 10
                    leftPadding: 0
                    rightPadding: 0
                    background: null
                    onTextChanged: {
                        if (root.spot && text !== root.spot.address.text)
                            vm.edit(text)
                    }
                }
            }
            Spinner {
                objectName: "biz-address-busy"
                visible: vm.busy
                anchors.right: parent.right
                anchors.rightMargin: 12
                y: 12
                size: 16
                color: Theme.colors.inkMuted
            }
            Btn {
                objectName: "biz-address-clear"
                visible: !vm.busy && input.text !== ""
                anchors.right: parent.right
                anchors.rightMargin: 6
                y: 6
                kind: "ghost"
                small: true
                iconName: "close"
                press: function() { vm.clear() }
                ToolTip.visible: hovered
                ToolTip.text: "Clear"
            }
        }
    }

    Muted {
        objectName: "biz-busy-line"
        visible: vm.busyLine !== ""
        Layout.fillWidth: true
        size: 12.5
        text: vm.busyLine
        textFormat: Text.PlainText
    }
    Text {
        objectName: "biz-error"
        visible: vm.error !== ""
        Layout.fillWidth: true
        text: vm.error
        textFormat: Text.PlainText
        color: Theme.red
        font.family: Theme.plex
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
    Muted {
        objectName: "biz-nothing"
        visible: vm.nothingFound
        Layout.fillWidth: true
        text: "Nothing found. Keep typing, or just type your address and put the pin on the map."
    }

    Rectangle {
        objectName: "biz-hits"
        visible: vm.listShown
        Layout.fillWidth: true
        implicitHeight: list.implicitHeight + 2
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
        radius: 6
        clip: true

        ColumnLayout {
            id: list
            x: 1
            y: 1
            width: parent.width - 2
            spacing: 0
            Repeater {
                model: vm.rows
                HitRow {
                    required property var modelData
                    objectName: modelData.key
                    Layout.fillWidth: true
                    iconName: modelData.icon
                    title: modelData.title
                    subtitle: modelData.subtitle
                    onClicked: vm.pick(modelData.index)
                }
            }
            HitRow {
                objectName: "hits-more"
                visible: vm.moreLabel !== ""
                Layout.fillWidth: true
                iconName: "expand"
                title: vm.moreLabel
                onClicked: vm.showAll()
            }
        }
    }

    Loader {
        Layout.fillWidth: true
        Layout.preferredHeight: vm.hasPin ? 200 : 0
        visible: vm.hasPin
        active: vm.hasPin
        sourceComponent: placeMap
    }
    RowLayout {
        spacing: 8
        Btn {
            objectName: "biz-map"
            iconName: vm.hasPin ? "open_in_full" : "map"
            label: vm.hasPin ? "Expand map" : "Choose on the map"
            press: function() { vm.openMap(root) }
        }
        Btn {
            objectName: "biz-pin-off"
            visible: vm.hasPin
            kind: "ghost"
            small: true
            label: "Take the pin off"
            press: function() { vm.takePinOff() }
        }
    }
    Muted {
        objectName: "biz-map-note"
        visible: text !== ""
        Layout.fillWidth: true
        size: 12
        text: vm.hasPin
              ? "Not quite right? Expand the map and move the pin onto your door. You can change the address above too, e.g. to add a flat number."
              : root.helpText
    }

    Component {
        id: placeMap
        PlaceMap {
            objectName: "biz-place-map"
            lat: root.spot.lat
            lng: root.spot.lng
            tap: function() { vm.openMap(root) }
        }
    }
}
