import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The identity step, who sells: for a company in Great Britain the register search with its matches and
// the company's officers, then the structure, the names, the register details of a company, the trading
// address, the person acting for the business with their authority, and the food safety contact.
ColumnLayout {
    id: root
    property PartnerOnboardingState screen
    property string wording: "en"
    // A platform::ClockTimers for the picker's wait; the system clock when null.
    property QtObject timers: null
    readonly property IdentityBodyState viewState: body
    readonly property var words: body.words
    readonly property var texts: body.texts
    readonly property bool readOnly: !body.editable
    readonly property bool rtl: root.wording !== "en"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    spacing: 0

    IdentityBodyState {
        id: body
        screen: root.screen
    }

    ColumnLayout {
        objectName: "partner-company-search-area"
        visible: body.searchShown
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        spacing: 8

        Field {
            Layout.fillWidth: true
            label: root.words.findCompany || ""
            TextInputField {
                id: searchInput
                objectName: "partner-company-search"
                Layout.fillWidth: true
                text: body.searchController.text
                placeholderText: root.words.findHint || ""
                selectByMouse: true
                leftPadding: root.rtl ? 12 : 38
                rightPadding: root.rtl ? 38 : 12
                onTextEdited: body.searchController.text = text
                Icon {
                    name: "search"
                    size: 18
                    color: Theme.colors.inkMuted
                    x: root.rtl ? searchInput.width - width - 12 : 12
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        CompanyPicker {
            id: companyPicker
            Layout.fillWidth: true
            session: root.screen ? root.screen.session : null
            controller: body.searchController
            timers: root.timers
            wording: root.wording
            selected: body.chosenNumber
        }
        Connections {
            target: companyPicker.state
            function onPicked(company) { body.pickCompany(company.number) }
            function onNotACompany() { body.notCompany() }
        }
        ProgressBar {
            objectName: "partner-company-applying"
            visible: body.lookingUpShown
            indeterminate: true
            Layout.fillWidth: true
            Layout.preferredHeight: 2
            background: Item { implicitHeight: 2 }
        }
    }

    ColumnLayout {
        objectName: "partner-officers"
        visible: body.officerRows.length > 0
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        spacing: 8
        Muted {
            Layout.fillWidth: true
            text: root.words.officersNote || ""
            horizontalAlignment: Text.AlignLeft
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: body.officerRows
                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    required property int index
                    objectName: chip.modelData.key
                    width: Math.min(chipText.implicitWidth + 24, root.width)
                    height: chipText.implicitHeight + 12
                    radius: height / 2
                    color: Theme.colors.surface
                    border.width: 1
                    border.color: Theme.colors.lineColor
                    Accessible.role: Accessible.Button
                    Accessible.name: chip.modelData.label
                    Text {
                        id: chipText
                        objectName: chip.modelData.key + "-label"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 24)
                        text: chip.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: body.editable
                        cursorShape: Qt.PointingHandCursor
                        onClicked: body.pickOfficer(chip.index)
                    }
                }
            }
        }
    }

    Field {
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        label: root.words.structureLabel || ""
        Dropdown {
            objectName: "partner-structure"
            Layout.fillWidth: true
            items: body.structures
            value: body.structure
            // Nothing shows while no structure is chosen.
            currentIndex: body.structureIndex
            enabled: body.editable
            change: value => body.chooseStructure(value)
        }
    }

    PartnerStepField {
        Layout.fillWidth: true
        key: "partner-legal-name"
        label: body.legalNameLabel
        text: root.texts.legalName || ""
        readOnly: root.readOnly
        onEdited: text => body.setText("legalName", text)
    }
    PartnerStepField {
        Layout.fillWidth: true
        label: root.words.tradingName || ""
        text: root.texts.tradingName || ""
        readOnly: root.readOnly
        onEdited: text => body.setText("tradingName", text)
    }

    PartnerStepField {
        visible: body.companyShown
        Layout.fillWidth: true
        key: "partner-company-number"
        label: root.words.companyNumber || ""
        text: root.texts.companyNumber || ""
        readOnly: root.readOnly
        onEdited: text => body.setText("companyNumber", text)
    }
    PartnerStepPair {
        visible: body.companyShown
        Layout.fillWidth: true
        flex: 2
        PartnerStepField {
            label: root.words.registeredAddress || ""
            text: root.texts.registeredAddress || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("registeredAddress", text)
        }
        PartnerStepField {
            label: root.words.registeredPostcode || ""
            text: root.texts.registeredPostcode || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("registeredPostcode", text)
        }
    }

    PartnerStepPair {
        Layout.fillWidth: true
        flex: 2
        PartnerStepField {
            key: "partner-trading-address"
            label: root.words.tradingAddress || ""
            text: root.texts.tradingAddress || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("tradingAddress", text)
        }
        PartnerStepField {
            key: "partner-trading-postcode"
            label: root.words.tradingPostcode || ""
            text: root.texts.tradingPostcode || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("tradingPostcode", text)
        }
    }

    PartnerStepHeading {
        text: root.words.you || ""
    }
    PartnerStepPair {
        Layout.fillWidth: true
        PartnerStepField {
            key: "partner-rep-name"
            label: root.words.repName || ""
            text: root.texts.repName || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("repName", text)
        }
        PartnerStepField {
            key: "partner-rep-role"
            label: root.words.repRole || ""
            hint: root.words.repRoleHint || ""
            text: root.texts.repRole || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("repRole", text)
        }
    }
    PartnerStepPair {
        Layout.fillWidth: true
        PartnerStepField {
            label: root.words.repEmail || ""
            type: "email"
            text: root.texts.repEmail || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("repEmail", text)
        }
        PartnerStepField {
            label: root.words.repPhone || ""
            type: "phone"
            text: root.texts.repPhone || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("repPhone", text)
        }
    }

    // The box follows the state, never its own click.
    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        spacing: 8
        CheckBox {
            id: authorityBox
            objectName: "partner-authority"
            checked: body.authority
            enabled: body.editable
            Accessible.name: root.words.authority || ""
            onToggled: {
                const wanted = authorityBox.checked
                authorityBox.checked = Qt.binding(() => body.authority)
                body.setAuthority(wanted)
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.words.authority || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: body.editable ? Theme.colors.ink : Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            MouseArea {
                anchors.fill: parent
                enabled: body.editable
                onClicked: body.setAuthority(!body.authority)
            }
        }
    }

    PartnerStepHeading {
        text: root.words.foodContact || ""
    }
    PartnerStepField {
        Layout.fillWidth: true
        label: root.words.foodName || ""
        text: root.texts.foodContactName || ""
        readOnly: root.readOnly
        onEdited: text => body.setText("foodContactName", text)
    }
    PartnerStepPair {
        Layout.fillWidth: true
        PartnerStepField {
            label: root.words.foodEmail || ""
            type: "email"
            text: root.texts.foodContactEmail || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("foodContactEmail", text)
        }
        PartnerStepField {
            label: root.words.foodPhone || ""
            type: "phone"
            text: root.texts.foodContactPhone || ""
            readOnly: root.readOnly
            onEdited: text => body.setText("foodContactPhone", text)
        }
    }
}
