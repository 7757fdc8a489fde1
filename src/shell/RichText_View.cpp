/*
 * Lays out and draws read Rich Text with Dear ImGui. PrepareFonts walks every run once and
 * registers one window font per distinct family, bold, italic and pixel size, keeping the font's
 * number in fonts_. FontOf later looks up the same key while drawing, so PrepareFonts must run
 * first or FontOf returns -1 for every run. Draw breaks each paragraph into lines with
 * CRichLineBreaker, then places the lines top to bottom, aligning, clipping and underlining them,
 * and reserves the total height. DrawArea wraps Draw in a transparent, padded child window.
 */
#include "shell/RichText_View.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/text/Font_Find.h"
#include "platform/Platform.h"
#include "shell/RichText_Lines.h"

namespace {

// A family the text does not name shows in the word processors' default.
constexpr const char* kDefaultFamily = "Arial";
// Huge sizes would make a font atlas larger than any screen needs.
constexpr float kMinPixels = 4, kMaxPixels = 160;

// Gets the ImFont behind a window font number by pushing it, reading the current font and popping
// it at once, so the font stack is the same after the call.
ImFont* WindowFont(int number) {
  Platform::PushGuiFont(number);
  ImFont* f = ImGui::GetFont();
  Platform::PopGuiFont();
  return f;
}

}  // namespace

// Points become pixels at 96 dots per inch by multiplying by 4/3, and half-points are halved
// first, so the factor is 2/3. For example, 24 half-points (12 pt) gives 16 pixels, and 3
// half-points rounds to 2 and is then raised to the 4-pixel minimum.
float CRichTextView::PixelSize(int halfPoints) {
  return std::clamp(std::round(float(halfPoints) * 2.0f / 3.0f), kMinPixels, kMaxPixels);
}

void CRichTextView::PrepareFonts() {
  for (const RRichParagraph& p : text_.paragraphs)
    for (const RRichRun& r : p.runs) {
      // The family is resolved the same way here and in FontOf, so the keys built at drawing time
      // match the keys stored here.
      const std::string family = r.font.empty() ? kDefaultFamily : r.font;
      const auto key = std::make_tuple(family, r.bold, r.italic, PixelSize(r.halfPoints));
      // A repeated look registers only once, and a failed lookup is kept too (as -1), so it is not
      // retried.
      if (fonts_.count(key)) continue;
      const std::string file = FontFileFor(family, r.bold, r.italic);
      fonts_[key] = file.empty() ? -1 : Platform::GuiFont(file, PixelSize(r.halfPoints));
    }
}

int CRichTextView::FontOf(const RRichRun& run) const {
  const auto key = std::make_tuple(run.font.empty() ? std::string(kDefaultFamily) : run.font, run.bold,
                                   run.italic, PixelSize(run.halfPoints));
  const auto found = fonts_.find(key);
  return found == fonts_.end() ? -1 : found->second;
}

// Weighted luma with weights 299, 587 and 114, scaled by 1000, so anything below 128000 counts as
// dark. Pure blue 0x0000FF gives 255×114 = 29070, which is dark, so the text is white. 0x808080
// gives exactly 128000, which is not below the limit, so the text is black.
uint32_t CRichTextView::TextColourOn(uint32_t rgb) {
  const int luma = int((rgb >> 16) & 0xFF) * 299 + int((rgb >> 8) & 0xFF) * 587 + int(rgb & 0xFF) * 114;
  return luma < 128 * 1000 ? 0xFFFFFF : 0;
}

void CRichTextView::Draw(float width, uint32_t automaticRgb) const {
  std::vector<RRichLine> lines;
  std::vector<RichAlign> aligns;
  for (const RRichParagraph& p : text_.paragraphs) {
    const size_t first = lines.size();
    CRichLineBreaker breaker(width, lines);
    // A paragraph with no runs still hands the breaker the default run's font through Touch.
    if (p.runs.empty()) breaker.Touch(WindowFont(FontOf(RRichRun())));
    for (const RRichRun& r : p.runs) breaker.Add(r, WindowFont(FontOf(r)), automaticRgb);
    // Every line the paragraph added takes its alignment, which keeps aligns in step with lines
    // index by index.
    aligns.resize(lines.size(), p.align);
    // A line broken by \line takes the height of the text before it.
    for (size_t i = first; i < lines.size(); ++i)
      if (lines[i].ascent == 0 && i > first) {
        lines[i].ascent = lines[i - 1].ascent;
        lines[i].descent = lines[i - 1].descent;
      }
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // Lines outside the visible part are laid out (for the height) but not drawn.
  const float clipTop = draw->GetClipRectMin().y, clipBottom = draw->GetClipRectMax().y;
  float y = origin.y;
  for (size_t i = 0; i < lines.size(); ++i) {
    const RRichLine& line = lines[i];
    const float height = line.ascent + line.descent;
    // Centring floors half the spare width to a whole pixel. A line wider than the area gives a
    // negative shift, which is clamped to 0 when drawing, so the line starts at the left edge.
    const float shift = aligns[i] == RichAlign::Centre  ? std::floor((width - line.width) / 2)
                        : aligns[i] == RichAlign::Right ? width - line.width
                                                        : 0;
    // Lines outside the clip rectangle are skipped, but y still advances past them, so the
    // reserved height covers the whole text.
    if (y + height >= clipTop && y <= clipBottom) {
      for (const RRichPiece& piece : line.pieces) {
        const float x = origin.x + std::max(shift, 0.0f) + piece.x;
        // Pieces of different sizes share the line's baseline: each piece is lifted by its own
        // font's ascent, measured from the line's ascent.
        const float top = y + line.ascent - piece.font->Ascent;
        draw->AddText(piece.font, piece.font->FontSize, ImVec2(x, top), piece.colour, piece.begin, piece.end);
        if (piece.underline) {
          // The underline sits on the floored baseline plus a gap of FontSize/12 (at least one
          // pixel), with a thickness of FontSize/16 (at least one pixel). A 32-pixel font gets a
          // gap of 2 and a thickness of 2.
          const float under = std::floor(y + line.ascent) + std::max(1.0f, std::floor(piece.font->FontSize / 12));
          draw->AddLine(ImVec2(x, under), ImVec2(x + piece.width, under), piece.colour,
                        std::max(1.0f, std::floor(piece.font->FontSize / 16)));
        }
      }
    }
    y += height;
  }
  // The dummy item spans the full laid-out height, which lets the enclosing window scroll.
  ImGui::Dummy(ImVec2(width, y - origin.y));
}

void CRichTextView::DrawArea(const char* id, float width, float height, float padding, uint32_t automaticRgb) const {
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(padding, padding));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  // AlwaysUseWindowPadding applies the padding to this borderless child as well, so the width
  // passed to Draw already excludes the padding.
  ImGui::BeginChild(id, ImVec2(width, height), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
  Draw(ImGui::GetContentRegionAvail().x, automaticRgb);
  ImGui::EndChild();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}
