#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/welcome/welcome_model.h"

class QLabel;
class QPushButton;
class QPropertyAnimation;

namespace orvanta {

struct WelcomeLayout;

// One look on the first page: the theme's prerendered preview with its name, a thin border and a ring
// that shows while it is the chosen look.
class WelcomeTile final : public QAbstractButton {
public:
    WelcomeTile(const Theme& theme, std::optional<QImage> image, QSizeF size, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // The preview, once it has been drawn; until then the tile shows its plate and name.
    void setImage(const QImage& image);
    bool hasImage() const { return image_.has_value(); }
    const std::string& themeID() const { return theme_.id; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Theme theme_;
    std::optional<QImage> image_;
    QSizeF size_;
    bool selected_ = false;
};

// The pages of the first-run window under their step label, with the footer of buttons. Follows the
// model on every change it publishes; slides the pages when the step changes unless motion is reduced.
class WelcomeView final : public QWidget {
public:
    static constexpr int transitionMs = 250;

    WelcomeView(WelcomeModel& model, const WelcomeLayout& layout, std::map<std::string, QImage> tiles,
                std::function<bool()> reduceMotion, QWidget* parent = nullptr);
    ~WelcomeView() override;

    // Shows the model as it is now.
    void refresh();
    // Margins, spacings and fonts follow the layout's compact flag.
    void layoutChanged();
    // The size of a look's tile in the layout now, in points.
    QSizeF tileSize() const;
    // One look's preview has been drawn.
    void tileReady(const std::string& themeID, const QImage& image);
    QWidget* currentPage() const;
    bool forward() const { return forward_; }

    class Page;

private:
    void changeStep();
    void takeTyping();
    void move(const std::function<void()>& action);
    std::unique_ptr<Page> makePage(WelcomeModel::Step step);
    void buildFrame();

    WelcomeModel& model_;
    const WelcomeLayout& layout_;
    std::map<std::string, QImage> tiles_;
    std::function<bool()> reduceMotion_;
    bool forward_ = true;
    WelcomeModel::Step shownStep_;
    QWidget* container_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* forwardButton_ = nullptr;
    Page* page_ = nullptr;
    QPointer<QWidget> leaving_;
};

}  // namespace orvanta
