#pragma once
#include <QRectF>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "core/geometry/key_cap.h"
#include "core/keys/key_id.h"
#include "render/board/cap_layout.h"
#include "render/legends/legend_item.h"
#include "render/legends/legend_typeface.h"

namespace orvanta::CapLayout {

// The legends of one cap laid out for its kind of key (a character, a character pair, a modifier's glyph
// and word, a function key's word and symbol, the Fn key's word and globe), each then kept inside
// `content` inset by 1 point with a nudge of at most 2 points at the reference key size. Pure.
std::vector<LegendItem> legendItems(const KeyCap& cap, const QRectF& content, const Context& context);

// Glyph legends need a face that has the glyphs: the monospaced, pixel, handwritten and serif looks give
// way to the system look, unless the person chose a family.
LegendTypeface symbolTypeface(const LegendTypeface& typeface);

// Keys whose modifier glyph sits at the left with the word right-aligned; on every other key the glyph
// sits at the right and the word at the left.
const std::set<KeyID>& rightSide();
// The word of the right Alt key where the layout makes it the level-three key, as PC keyboards print it.
inline constexpr std::string_view altGrWord = "alt gr";
// Whether what the cap prints depends on the keyboard layout: every cap without a fixed label, and the
// right Alt, whose word says whether the layout makes it AltGr.
bool followsLayout(const KeyCap& cap);
// What the JIS keys print when the keyboard layout gives them no legend.
const std::map<KeyID, std::string_view>& jisPrinted();

}  // namespace orvanta::CapLayout
