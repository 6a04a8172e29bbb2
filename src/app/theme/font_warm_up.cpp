#include "app/theme/font_warm_up.h"

#include <QTextLayout>

namespace kestrova {

QList<TextFace> signInScreenFaces() {
    // In the order the screen first lays them out.
    return {{14, QFont::Normal}, {28, QFont::ExtraBold}, {11, QFont::Bold}, {13, QFont::Normal},
            {15, QFont::Normal}, {43, QFont::ExtraBold}, {22, QFont::ExtraBold}};
}

FontEngineWarmUp::FontEngineWarmUp(QFont base, QList<TextFace> faces) : m_base(std::move(base)), m_faces(std::move(faces)) {}

bool FontEngineWarmUp::next() {
    if (m_next > m_faces.size()) return false;
    QFont font = m_base;
    // First the application's font as it stands: each text's font information starts from it,
    // and the first text reads it.
    if (m_next > 0) {
        const TextFace& face = m_faces.at(m_next - 1);
        font.setPixelSize(face.pixelSize);
        font.setWeight(QFont::Weight(face.weight));
    }
    ++m_next;
    // Latin and Chinese both: each script has its engine and its list of fallback families.
    QTextLayout layout(QStringLiteral("Kestrova \u5de5\u4f5c\u53f0"), font);
    layout.beginLayout();
    (void)layout.createLine();
    layout.endLayout();
    return true;
}

}  // namespace kestrova
