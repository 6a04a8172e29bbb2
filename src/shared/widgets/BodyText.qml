import QtQuick
import Kestrova.Shared

// A line or paragraph of text that screen readers read as it stands.
Text {
    color: AppTheme.bodyText
    font.pixelSize: AppTheme.bodyMedium.size
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
