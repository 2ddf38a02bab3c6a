// orvanta-probe render page: the cheatsheet page of a board face, as a PNG or as a landscape PDF.
#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/built_in_themes.h"
#include "core/faces/board_face.h"
#include "core/faces/cap_face.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/faces/face_labels.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/geometry/keyboard_model.h"
#include "core/geometry/physical_standard.h"
#include "core/json/json_value.h"
#include "core/keys/key_id.h"
#include "core/legends/legend_provider.h"
#include "face_json.h"
#include "input/xkb/xkb_layout.h"
#include "probe_support.h"
#include "render/board/pixel_glyphs.h"
#include "render/gfx/image_output.h"
#include "render/gfx/media_clock.h"
#include "render/legends/pixel_mask_source.h"
#include "render/offscreen_renderer.h"
#include "render/page/sheet_page_renderer.h"
#include "render_commands.h"

using nlohmann::json;
using namespace orvanta;

namespace {

constexpr const char* usage =
    "usage: orvanta-probe render page --face JSON --app NAME --format png|pdf --out FILE\n";

// The page is drawn at a fixed moment long after every fade has settled.
int fail(const std::string& message) {
    std::cout << json{{"error", message}}.dump() << '\n';
    std::fprintf(stderr, "orvanta-probe: %s\n", message.c_str());
    return 1;
}

json number(double value) {
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

json describe(const std::vector<SheetPageRenderer::Footnote>& footnotes) {
    json list = json::array();
    for (const auto& note : footnotes) {
        list.push_back({{"keys", note.keys}, {"name", note.name}});
    }
    return list;
}

}  // namespace

int runRenderPage(int argc, char** argv) {
    std::optional<std::string> faceText;
    std::optional<std::string> app;
    std::optional<std::string> format;
    std::optional<std::string> out;
    for (int i = 0; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            std::fputs(usage, stderr);
            return 1;
        }
        const char* value = argv[++i];
        if (option == "--face") {
            faceText = value;
        } else if (option == "--app") {
            app = value;
        } else if (option == "--format" &&
                   (std::string_view(value) == "png" || std::string_view(value) == "pdf")) {
            format = value;
        } else if (option == "--out") {
            out = value;
        } else {
            std::fputs(usage, stderr);
            return 1;
        }
    }
    if (!faceText || !app || !format || !out) {
        std::fputs(usage, stderr);
        return 1;
    }
    // One face, or for a PDF a list of faces: one page each.
    const auto document = JSONValue::parse(*faceText);
    if (!document) {
        return fail("the face is not JSON");
    }
    std::vector<JSONValue> documents;
    if (const JSONArray* pages = document->asArray()) {
        documents = *pages;
    } else {
        documents.push_back(*document);
    }
    if (documents.empty()) {
        return fail("no face to draw");
    }
    if (*format == "png" && documents.size() != 1) {
        return fail("a PNG holds one page: give one face");
    }
    std::vector<FaceLabels> faces;
    for (const JSONValue& member : documents) {
        std::optional<FaceLabels> face;
        if (auto error = probe::readFace(member, face)) {
            return fail(*error);
        }
        if (!face) {
            // Plain keys: the ordinary board.
            face = FaceLabels{};
            face->face = BoardFace::keys();
            face->fill = FillMode::visible;
        }
        faces.push_back(std::move(*face));
    }

    const orvanta::probe::GuiSession gui;
    // Pixel-look themes draw their legends from the hand-stamped masks, as the program does.
    const auto masks = std::make_shared<PixelGlyphMasks>();

    const auto layout = XkbLayout::fromID("xkb:us");
    const LegendSet legends = layout ? LegendProvider::legends(layout) : LegendSet{};
    const KeyboardGeometry geometry = KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    const Theme& theme = BuiltInThemes::silver();
    const QString path = QString::fromStdString(*out);

    if (*format == "png") {
        const FaceLabels& face = faces.front();
        const auto board = SheetPageRenderer::board(face, theme, geometry, legends, std::nullopt, {}, masks);
        const auto notes = SheetPageRenderer::footnotes(board.truncated, face.face, legends);
        const QImage image =
            SheetPageRenderer::page(board, notes, SheetPageRenderer::title(*app, face.face), {});
        if (image.isNull()) {
            return fail("the page could not be drawn");
        }
        if (auto written = gfx::writePNG(image, path); !written) {
            return fail(std::string(gfx::describe(written.error())));
        }
        const QSizeF size = SheetPageRenderer::pageSize(board, static_cast<int>(notes.size()));
        std::cout << json{{"pages", 1},
                          {"page", {number(size.width()), number(size.height())}},
                          {"pixels", {image.width(), image.height()}},
                          {"footnotes", json::array({describe(notes)})}}
                         .dump()
                  << '\n';
        return 0;
    }

    const QSizeF paper = SheetPageRenderer::landscapePaper;
    gfx::PdfDocument pdf(path);
    json pageNotes = json::array();
    for (const FaceLabels& face : faces) {
        auto board = SheetPageRenderer::board(face, theme, geometry, legends,
                                              paper.width() - 2 * SheetPageRenderer::margin, {}, masks);
        auto notes = SheetPageRenderer::footnotes(board.truncated, face.face, legends);
        const double aspect = board.plate.width() > 0 ? board.plate.height() / board.plate.width() : 0;
        const double fitted =
            SheetPageRenderer::fittedPlateWidth(paper, aspect, static_cast<int>(notes.size()));
        if (fitted < board.plate.width() - 0.5) {
            board = SheetPageRenderer::board(face, theme, geometry, legends, fitted, {}, masks);
            notes = SheetPageRenderer::footnotes(board.truncated, face.face, legends);
        }
        const auto layer = SheetPageRenderer::pageLayer(paper, board, board.plate.width(),
                                                        SheetPageRenderer::title(*app, face.face), {}, notes);
        pdf.addPage(*layer, paper, SheetPageRenderer::paper);
        pageNotes.push_back(describe(notes));
    }
    if (auto finished = pdf.finish(); !finished) {
        return fail(std::string(gfx::describe(finished.error())));
    }
    std::cout << json{{"pages", faces.size()},
                      {"page", {number(paper.width()), number(paper.height())}},
                      {"footnotes", pageNotes}}
                     .dump()
              << '\n';
    return 0;
}
