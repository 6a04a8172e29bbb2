#pragma once
#include <QFont>
#include <QList>

namespace kestrova {

// A text's size and weight as a view asks for them: with the family, what picks its font engine.
struct TextFace {
    int pixelSize = 0;
    int weight = QFont::Normal;
};

// The faces of the texts in the sign-in screen's first frame (its brand panel and the panel that
// says the sign-in is being checked). Every start shows that screen first.
[[nodiscard]] QList<TextFace> signInScreenFaces();

// Makes the font engines of `base` and then of each face in it, on the calling thread (Qt keeps
// font engines per thread). The first text of each size and weight otherwise pays for them as it
// is laid out: a fontconfig substitution and match, FreeType's and HarfBuzz's set-up, about half
// a millisecond each.
class FontEngineWarmUp {
public:
    FontEngineWarmUp(QFont base, QList<TextFace> faces);
    // Makes the next engines; false once all are made.
    bool next();

private:
    QFont m_base;
    QList<TextFace> m_faces;
    qsizetype m_next = 0;
};

}  // namespace kestrova
