#pragma once
#include <QImage>
#include <QPainter>

namespace orvanta::gfx {

// A painter for a picture drawn once and kept (a keycap's face, a shadow, a glyph, a symbol). The toolkit
// gives every picture it paints an engine of its own, with the engine's state and scratch buffers (two to
// ten kilobytes), and keeps that with the picture until the picture goes: a board's few hundred kept
// pictures held a megabyte and more of engines no one would use again, made anew at each new look among
// the look's other blocks. This one paints through a second picture over the same pixels, whose engine
// goes when the painter does. The picture must not be shared (a fresh one is not) and outlives the painter.
// Not for a picture painted again and again (a window's frame): there the engine is worth keeping.
class KeptPicturePainter final : public QPainter {
public:
    explicit KeptPicturePainter(QImage& picture);
    ~KeptPicturePainter();
    KeptPicturePainter(const KeptPicturePainter&) = delete;
    KeptPicturePainter& operator=(const KeptPicturePainter&) = delete;

private:
    QImage view_;
};

}  // namespace orvanta::gfx
