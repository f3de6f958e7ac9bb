import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The premises step: one card per branch (removable while the details may change) and, while they may, the
// form for another branch with the food hygiene rating finder in place of its button while it is open.
ColumnLayout {
    id: root
    property PartnerOnboardingState screen
    property string wording: "en"
    readonly property BranchesBodyState viewState: body
    readonly property var words: body.words
    readonly property bool rtl: root.wording === "fa" || root.wording === "faDigits"
    objectName: "partner-step-branches"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    spacing: 10

    BranchesBodyState {
        id: body
        screen: root.screen
    }

    Repeater {
        model: body.rows
        delegate: Rectangle {
            id: card
            required property var modelData
            objectName: modelData.key
            Layout.fillWidth: true
            implicitHeight: cardRow.implicitHeight + 24
            radius: 8
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.lineColor

            RowLayout {
                id: cardRow
                x: 14
                y: 12
                width: card.width - 28
                spacing: 12
                Icon {
                    name: "storefront"
                    size: 22
                    color: Theme.colors.ink
                    Layout.alignment: Qt.AlignVCenter
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: card.modelData.key + "-title"
                        Layout.fillWidth: true
                        text: card.modelData.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: card.modelData.key + "-subtitle"
                        Layout.fillWidth: true
                        text: card.modelData.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.inkMuted
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                }
                Btn {
                    id: removeButton
                    objectName: card.modelData.key + "-remove"
                    visible: body.formShown
                    kind: "ghost"
                    small: true
                    iconName: "delete"
                    Accessible.name: root.words.remove
                    ToolTip.visible: removeButton.hovered
                    ToolTip.text: root.words.remove
                    press: () => body.remove(card.modelData.id)
                    Layout.alignment: Qt.AlignVCenter
                }
            }
        }
    }

    ColumnLayout {
        objectName: "branch-form"
        visible: body.formShown
        Layout.fillWidth: true
        Layout.topMargin: 6
        spacing: 0

        PartnerStepHeading {
            objectName: "branch-heading"
            text: body.heading
        }
        PartnerStepField {
            Layout.fillWidth: true
            label: root.words.nameLabel
            key: "branch-name"
            text: body.name
            onEdited: (text) => body.name = text
        }
        PartnerStepField {
            Layout.fillWidth: true
            label: root.words.addressLabel
            key: "branch-address"
            text: body.address
            onEdited: (text) => body.address = text
        }
        PartnerStepField {
            Layout.fillWidth: true
            label: root.words.postcodeLabel
            key: "branch-postcode"
            text: body.postcode
            onEdited: (text) => body.postcode = text
        }
        Btn {
            objectName: "branch-find-rating"
            visible: !body.finding
            Layout.bottomMargin: 10
            iconName: "search"
            label: root.words.find
            press: () => body.openFinder()
        }
        // Made only while open: it searches as soon as it is shown.
        Loader {
            objectName: "branch-finder"
            active: body.finding
            visible: active
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            sourceComponent: PremisesPicker {
                id: finder
                session: root.screen ? root.screen.session : null
                name: body.finderName
                postcode: body.finderPostcode
                selected: body.fhrsId
                wording: root.wording
                Connections {
                    target: finder.state
                    function onPicked(premises) { body.pickPremises(premises) }
                }
            }
        }
        PartnerStepField {
            Layout.fillWidth: true
            label: root.words.councilLabel
            hint: root.words.councilHint
            key: "branch-council"
            text: body.council
            onEdited: (text) => body.council = text
        }
        Tick {
            key: "branch-registered"
            label: root.words.registeredLabel
            checked: body.registered
            onPicked: (on) => body.registered = on
        }
        Btn {
            objectName: "branch-add"
            Layout.topMargin: 10
            kind: "primary"
            iconName: "add"
            label: body.addLabel
            press: body.canAdd ? () => body.add() : null
        }
    }

    // A tick box with its sentence beside it; the box follows the state, never its own click.
    component Tick: RowLayout {
        id: tick
        property string key: ""
        property string label: ""
        property bool checked: false
        signal picked(bool on)
        Layout.fillWidth: true
        spacing: 8
        CheckBox {
            id: box
            objectName: tick.key
            checked: tick.checked
            Accessible.name: tick.label
            onToggled: {
                const wanted = box.checked
                box.checked = Qt.binding(() => tick.checked)
                tick.picked(wanted)
            }
        }
        Text {
            Layout.fillWidth: true
            text: tick.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            MouseArea {
                anchors.fill: parent
                onClicked: tick.picked(!tick.checked)
            }
        }
    }
}
