#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QWidget>

#include "core/layers/layer.h"

class QFormLayout;
class QLabel;

namespace orvanta {

class SettingsFooter;

// One section of the layer editor: a header, a box of rows and an optional footer, drawn again from
// the layer each time the editing model announces a change.
class LayerSection : public QWidget {
public:
    explicit LayerSection(std::string_view header, QWidget* parent = nullptr);

    virtual void show(const Layer& layer) = 0;

    void setHeader(std::string_view header);
    QString header() const;
    void setFooter(const std::vector<std::string>& lines);
    SettingsFooter* footer() const { return footer_; }

    static QString text(std::string_view text);
    // A wrapping label in the secondary colour.
    static QLabel* secondary(QWidget* parent, std::string_view text = {});

protected:
    QFormLayout& rows() const { return *rows_; }

private:
    QLabel* header_;
    QFormLayout* rows_;
    SettingsFooter* footer_ = nullptr;
};

}  // namespace orvanta
