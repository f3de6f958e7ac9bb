import QtQuick

// The usage report of a chosen period on the billing page.
Item {
    id: root
    property QtObject session: null
    property string wording: "en"
    // The billing page's reload count: a change loads the report again.
    property int reloadCount: 0
    objectName: "usage-report"
    implicitHeight: 0
}
