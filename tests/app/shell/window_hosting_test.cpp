#include "app/shell/window_hosting.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "app/shell/document_types.h"
#include "support/app_test_support.h"

namespace orvanta {
namespace {

class WindowHostingTest : public ::testing::Test {
protected:
    // Our own dialog, never the desktop's portal one, so the test can answer it.
    static void plain(QFileDialog& panel) { panel.setOption(QFileDialog::DontUseNativeDialog); }
    // As the person pressing Open on a chosen file.
    static void confirm(QDialog& dialog) { dialog.done(QDialog::Accepted); }
};

TEST_F(WindowHostingTest, WithoutAWindowTheAnswerComesBeforeRunReturns) {
    QFileDialog panel;
    plain(panel);
    std::vector<bool> answers;
    QTimer::singleShot(0, &panel, &QDialog::reject);
    WindowHosting::run(panel, nullptr, [&](bool confirmed) { answers.push_back(confirmed); });
    EXPECT_EQ(answers, std::vector<bool>{false});

    QFileDialog accepted;
    plain(accepted);
    QTimer::singleShot(0, &accepted, [&] { confirm(accepted); });
    WindowHosting::run(accepted, nullptr, [&](bool confirmed) { answers.push_back(confirmed); });
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(WindowHostingTest, OnAWindowRunReturnsAtOnceAndTheAnswerComesOnceLater) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    auto* panel = new QFileDialog(&window);
    plain(*panel);
    std::vector<bool> answers;
    WindowHosting::run(*panel, &window, [&](bool confirmed) { answers.push_back(confirmed); });
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    confirm(*panel);
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Shown again by someone else, it tells nobody twice.
    panel->open();
    panel->reject();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(WindowHostingTest, AlertsAnswerWithTheButtonThatEndedThem) {
    QMessageBox alert(QMessageBox::Question, "Orvanta", "Replace the theme?",
                      QMessageBox::Save | QMessageBox::Cancel);
    std::vector<int> answers;
    QTimer::singleShot(0, &alert, [&] { alert.button(QMessageBox::Save)->click(); });
    WindowHosting::run(alert, nullptr, [&](int response) { answers.push_back(response); });
    EXPECT_EQ(answers, std::vector<int>{QMessageBox::Save});
}

TEST(DocumentTypes, UnknownKindsAreJSONAndPanelsOfferTheirExtension) {
    for (const BrandFileType& kind : {Brand::theme, Brand::sheet, Brand::layer}) {
        const QMimeType type = documentType(kind);
        ASSERT_TRUE(type.isValid()) << kind.fileExtension;
        EXPECT_TRUE(type.name() == "application/json" || type.inherits("application/json"))
            << kind.fileExtension;
    }
    EXPECT_EQ(documentNameFilter(Brand::theme), "Orvanta Theme (*.orvantatheme)");
    EXPECT_EQ(documentNameFilter(LegacyNames::layer), "Fennick Layers (*.fennicklayer)");
}

}  // namespace
}  // namespace orvanta
