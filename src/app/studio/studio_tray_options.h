#pragma once
#include <QObject>

namespace orvanta {

// The tray's motion flags, shared by the Studio window and every tray view. The window sets reduceMotion
// from the desktop's accessibility setting; nothing in the Studio turns pressedStill on.
class StudioTrayOptions final : public QObject {
    Q_OBJECT
public:
    explicit StudioTrayOptions(QObject* parent = nullptr) : QObject(parent) {}

    bool reduceMotion() const { return reduceMotion_; }
    bool pressedStill() const { return pressedStill_; }
    void setReduceMotion(bool value);
    void setPressedStill(bool value);

Q_SIGNALS:
    void changed();

private:
    bool reduceMotion_ = false;
    bool pressedStill_ = false;
};

}  // namespace orvanta
