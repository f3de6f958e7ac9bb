import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.PayInPerson

// The card readers of a business: the list with each reader's state, then the steps of adding one (model,
// pairing code, check with the test payment, ready). Everything shown and every action is the state's; the
// error of the last request sits under the step.
Item {
    id: root
    objectName: "card-readers-page"
    property QtObject session: null
    property string tenant: ""
    // The business's app id, or null.
    property var app: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property CardReadersPageState state: CardReadersPageState {
        id: page
        wording: root.wording
        app: root.app
        tenant: root.tenant
        session: root.session
    }
    readonly property var words: page.words
    // Without a height of its own (a host that lays it out by width) it is as tall as what it shows.
    implicitHeight: scroller.anchors.topMargin + title.y + title.implicitHeight + column.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }
    component Heading: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(17)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Text {
        id: title
        objectName: "readers-title"
        x: 16
        y: 16
        width: root.width - 32
        text: root.words.title || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }
    Flickable {
        id: scroller
        anchors.top: title.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(720, scroller.width - 32)
            x: (scroller.width - width) / 2
            spacing: 14

            // The list.
            ColumnLayout {
                visible: page.step === "list"
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    objectName: "readers-loading"
                    visible: !page.loaded
                    spacing: 10
                    Spinner {}
                    Muted {
                        text: root.words.loading || ""
                        size: 13
                    }
                }
                Line {
                    objectName: "readers-off"
                    visible: page.readersOff
                    text: root.words.off || ""
                }
                Line {
                    objectName: "readers-payments"
                    visible: page.paymentsMissing
                    text: root.words.payments || ""
                }
                Repeater {
                    model: page.readerRows
                    delegate: Panel {
                        required property var modelData
                        Layout.fillWidth: true
                        RowLayout {
                            spacing: 12
                            Icon {
                                name: "point_of_sale"
                                size: 22
                                color: Theme.colors.inkMuted
                            }
                            Text {
                                Layout.fillWidth: true
                                text: modelData.label
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                                color: Theme.colors.ink
                                font: Theme.titleFont(15)
                            }
                            Pill {
                                objectName: "reader-status-" + modelData.id
                                label: modelData.status
                                tone: modelData.online ? "green" : "red"
                            }
                            Btn {
                                objectName: "forget-" + modelData.id
                                kind: "ghost"
                                small: true
                                label: root.words.forget || ""
                                press: page.busy ? null : () => page.forget(modelData.id)
                            }
                        }
                    }
                }
                Muted {
                    objectName: "readers-empty"
                    visible: page.addShown && page.readerRows.length === 0
                    Layout.fillWidth: true
                    text: root.words.empty || ""
                    size: 13
                    horizontalAlignment: Text.AlignLeft
                }
                Btn {
                    objectName: "add-reader"
                    visible: page.addShown
                    kind: "primary"
                    label: root.words.add || ""
                    press: () => page.addReader()
                }
                Btn {
                    objectName: "readers-retry"
                    visible: page.retryShown
                    kind: "ghost"
                    small: true
                    label: root.words.retry || ""
                    press: page.busy ? null : () => page.retry()
                }
            }

            // Which model: it only fills in the name.
            ColumnLayout {
                visible: page.step === "device"
                Layout.fillWidth: true
                spacing: 12
                Heading {
                    text: root.words.which || ""
                }
                Repeater {
                    model: [{ "id": "s700", "icon": "point_of_sale" }, { "id": "s710", "icon": "smartphone" }]
                    delegate: Panel {
                        required property var modelData
                        objectName: "device-" + modelData.id
                        Layout.fillWidth: true
                        hInset: 0
                        vInset: 0
                        Tile {
                            noDivider: true
                            title: root.words[modelData.id] || ""
                            subtitle: root.words[modelData.id + "Line"] || ""
                            leading: Component {
                                Icon {
                                    name: modelData.icon
                                    size: 24
                                }
                            }
                            tap: () => page.chooseDevice(modelData.id)
                        }
                    }
                }
                Btn {
                    objectName: "reader-back"
                    kind: "ghost"
                    label: root.words.back || ""
                    press: () => page.back()
                }
            }

            // The pairing code.
            ColumnLayout {
                visible: page.step === "code"
                Layout.fillWidth: true
                spacing: 10
                onVisibleChanged: if (visible) codeField.forceActiveFocus()
                Heading {
                    text: root.words.connectTitle || ""
                }
                Line {
                    text: root.words.step1 || ""
                }
                Line {
                    text: root.words.step2 || ""
                }
                Line {
                    text: root.words.step3 || ""
                }
                Line {
                    objectName: "reader-test-hint"
                    visible: page.testMode
                    text: root.words.testHint || ""
                    color: Theme.colors.blueInk
                }
                Field {
                    Layout.fillWidth: true
                    label: root.words.codeLabel || ""
                    TextInputField {
                        id: codeField
                        objectName: "reader-code"
                        text: page.codeText
                        font.pointSize: 20 * Theme.pt
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        onTextEdited: page.codeText = text
                    }
                }
                Field {
                    Layout.fillWidth: true
                    label: root.words.nameLabel || ""
                    TextInputField {
                        objectName: "reader-name"
                        text: page.nameText
                        onTextEdited: page.nameText = text
                    }
                }
                RowLayout {
                    spacing: 10
                    Btn {
                        objectName: "reader-connect"
                        kind: "primary"
                        label: root.words.connect || ""
                        press: page.busy ? null : () => page.connectReader()
                    }
                    Btn {
                        objectName: "reader-back"
                        kind: "ghost"
                        label: root.words.back || ""
                        press: () => page.back()
                    }
                }
            }

            // The check: from the connect's answer only.
            ColumnLayout {
                visible: page.step === "check"
                Layout.fillWidth: true
                spacing: 12
                Heading {
                    text: root.words.checkTitle || ""
                }
                Line {
                    objectName: "check-status"
                    text: page.checkLine
                    color: page.addedOnline ? Theme.colors.greenInk : Theme.colors.redInk
                }
                Btn {
                    objectName: "reader-test"
                    visible: page.testMode
                    label: page.testLabel
                    press: page.busy ? null : () => page.testPayment()
                }
                Line {
                    objectName: "reader-tested"
                    visible: page.testMode && page.tested !== ""
                    text: page.tested
                }
                Btn {
                    objectName: "reader-next"
                    kind: "primary"
                    label: root.words.next || ""
                    press: () => page.next()
                }
            }

            // Ready, or paired but not online yet.
            ColumnLayout {
                visible: page.step === "ready"
                Layout.fillWidth: true
                spacing: 12
                Icon {
                    objectName: page.addedOnline ? "reader-ready" : "reader-not-ready"
                    Layout.alignment: Qt.AlignHCenter
                    name: page.addedOnline ? "check_circle" : "clock"
                    size: 72
                    color: page.addedOnline ? Theme.colors.greenInk : Theme.colors.amberInk
                }
                Heading {
                    objectName: "reader-ready-title"
                    horizontalAlignment: Text.AlignHCenter
                    text: page.readyTitle
                }
                Line {
                    objectName: "reader-ready-line"
                    horizontalAlignment: Text.AlignHCenter
                    text: page.readyLine
                }
                Btn {
                    objectName: "reader-done"
                    Layout.alignment: Qt.AlignHCenter
                    kind: "primary"
                    label: root.words.done || ""
                    press: () => page.done()
                }
            }

            Text {
                objectName: "reader-error"
                visible: page.error !== ""
                Layout.fillWidth: true
                text: page.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
        }
    }
}
