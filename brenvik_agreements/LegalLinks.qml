import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Agreements

// The terms of service and the privacy policy side by side.
Flow {
    id: root
    // Kept for callers that pass it; the row reads it nowhere.
    property bool flag: false
    property string wording: "en"
    objectName: "legal-links"
    spacing: 6

    LegalLink {
        objectName: "legal-links-terms"
        label: LegalTexts.text("termsLink", root.wording)
        url: LegalTexts.address("terms")
    }
    Muted {
        text: LegalTexts.text("listSeparator", root.wording)
        size: 12.5
    }
    LegalLink {
        objectName: "legal-links-privacy"
        label: LegalTexts.text("privacyLink", root.wording)
        url: LegalTexts.address("privacy")
    }
}
