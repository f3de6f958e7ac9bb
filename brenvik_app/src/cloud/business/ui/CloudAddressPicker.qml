import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MapPicker
import Harlune.Ui.AddressPicker
import Brenvik.BusinessPages

// The cloud client's address picker: the business address customers see, a search by postcode or
// address, and the business pin with its small map. It edits the caller's spot in place.
ColumnLayout {
    id: root
    property AddressSpot spot: null
    property string hint: ""
    property string wording: "en"
    // A platform::ClockTimers for the delays; the system clock when null.
    property QtObject timers: null
    readonly property AddressPickerState state: vm
    spacing: 10

    function word(en) { return mapWords.word(root.wording, en) }

    AddressPickerState {
        id: vm
        spot: root.spot
        timers: root.timers
        wording: root.wording
        onFocusDropped: {
            address.focus = false
            search.focus = false
        }
    }
    // Only its words are used here.
    MapPickerState { id: mapWords }

    Field {
        Layout.fillWidth: true
        label: root.word("Business address")
        hint: root.word("This is the address customers see. Edit it here.")
        Rectangle {
            Layout.fillWidth: true
            readonly property real line: address.font.pixelSize * 1.45
            implicitHeight: Math.max(2 * line, Math.min(4 * line, address.contentHeight)) + address.topPadding
                            + address.bottomPadding
            color: Theme.theme.inputFill
            radius: Theme.theme.inputRadius
            border.width: address.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
            border.color: address.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
            TextArea {
                id: address
                objectName: "biz-address"
                anchors.fill: parent
                anchors.rightMargin: 40
                text: root.spot ? root.spot.address.text : ""
                placeholderText: root.word("Type your full business address")
                placeholderTextColor: Theme.theme.inputHint
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 18 * Theme.pt
                font.capitalization: Font.MixedCase
                horizontalAlignment: TextEdit.AlignLeft
                wrapMode: TextEdit.Wrap
                background: null
                // Writes through the spot arrive by the binding and already match.
                onTextChanged: {
                    if (root.spot && text !== root.spot.address.text) {
                        root.spot.address.text = text
                        vm.addressEdited()
                    }
                }
            }
            Btn {
                objectName: "biz-address-clear"
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.top: parent.top
                anchors.topMargin: 6
                iconName: "close"
                kind: "ghost"
                small: true
                press: () => vm.clear()
                ToolTip.visible: hovered
                ToolTip.text: root.word("Clear")
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.maximumWidth: 320
        implicitHeight: 44
        radius: Theme.theme.inputRadius
        color: Theme.theme.inputFill
        border.width: search.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
        border.color: search.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
        Icon {
            id: searchIcon
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 18
            color: Theme.colors.inkMuted
        }
        TextField {
            id: search
            objectName: "biz-address-search"
            anchors.left: searchIcon.right
            anchors.right: busy.left
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: root.word("Find by postcode or address")
            placeholderTextColor: Theme.theme.inputHint
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            horizontalAlignment: TextInput.AlignLeft
            background: null
            text: vm.searchText.text
            onTextChanged: {
                if (text !== vm.searchText.text) {
                    vm.searchText.text = text
                    vm.searchTyped()
                }
            }
        }
        Spinner {
            id: busy
            objectName: "biz-address-busy"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: vm.busy
            size: 14
        }
    }

    Muted {
        objectName: "biz-busy-line"
        visible: vm.busyLine !== ""
        Layout.fillWidth: true
        text: vm.busyLine
    }
    Text {
        objectName: "biz-error"
        visible: vm.error !== ""
        Layout.fillWidth: true
        text: vm.error
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
    Muted {
        objectName: "biz-nothing"
        visible: vm.nothingFound
        Layout.fillWidth: true
        text: root.word("Nothing found. Keep typing, or just type your address and put the pin on the map.")
    }

    Rectangle {
        objectName: "biz-hits"
        visible: vm.rows.length > 0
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
        sourceComponent: PlaceMap {
            objectName: "biz-place-map"
            lat: root.spot.lat
            lng: root.spot.lng
            tap: function() { root.openMap() }
        }
    }
    RowLayout {
        spacing: 8
        Btn {
            objectName: "biz-map"
            iconName: vm.hasPin ? "open_in_full" : "map"
            label: root.word(vm.hasPin ? "Expand map" : "Choose on the map")
            press: function() { root.openMap() }
        }
        Btn {
            objectName: "biz-pin-off"
            visible: vm.hasPin
            kind: "ghost"
            small: true
            label: root.word("Take the pin off")
            press: function() { vm.takePinOff() }
        }
    }
    Muted {
        objectName: "biz-map-note"
        visible: text !== ""
        Layout.fillWidth: true
        text: vm.hasPin ? root.word("Move the pin onto your door to refine the map location. Your business address "
                                    + "stays as written above.")
                        : root.hint
    }

    function openMap() {
        if (!vm.opensMapItself()) {
            vm.openMap()
            return
        }
        const window = root.Window.window
        const wide = window ? window.width >= 700 : true
        const popup = mapPopup.createObject(window ? window.contentItem : root, {wide: wide})
        popup.open()
    }

    Component {
        id: mapPopup
        // A dialog of at most 780 x 660 on wide windows, the whole window below 700 points.
        Popup {
            id: popup
            property bool wide: true
            objectName: "biz-map-picker"
            modal: true
            padding: 0
            closePolicy: wide ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.CloseOnEscape
            width: wide ? Math.min(780, parent.width - 48) : parent.width
            height: wide ? Math.min(660, parent.height - 48) : parent.height
            x: Math.round((parent.width - width) / 2)
            y: Math.round((parent.height - height) / 2)
            onClosed: {
                chooser.picker.close()
                popup.destroy()
            }
            contentItem: CloudMapPicker {
                id: chooser
                wording: root.wording
                timers: root.timers
                onDone: {
                    const place = chooser.picker.pickedPlace()
                    if (place.lat !== undefined)
                        vm.placeChosen(place.address, place.lat, place.lng)
                    popup.close()
                }
                Component.onCompleted: chooser.picker.open(root.spot ? root.spot.address.text.trim() : "",
                                                           root.spot && root.spot.hasPin ? root.spot.lat : null,
                                                           root.spot && root.spot.hasPin ? root.spot.lng : null)
            }
        }
    }
}
