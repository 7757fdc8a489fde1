// Shows read Rich Text in a window of the runner (Dear ImGui): each run in
// its family, weight, slant and size, its colour, underlined with a drawn
// line, lines wrapped to the width given and paragraphs aligned.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "shell/RichText_Reader.h"

class CRichTextView {
 public:
  explicit CRichTextView(RRichText text = {}) : text_(std::move(text)) {}
  const RRichText& Text() const { return text_; }

  // Registers the fonts the runs need; call before the window opens (a
  // window loads registered fonts only between frames).
  void PrepareFonts();
  // Draws at the cursor of the current ImGui window, wrapped to `width`
  // pixels, and reserves the height drawn so the window scrolls. Runs
  // without a colour of their own take `automaticRgb` (0xRRGGBB).
  void Draw(float width, uint32_t automaticRgb) const;
  // A scrolling area of width × height at the cursor with the text inside,
  // `padding` pixels from its edges.
  void DrawArea(const char* id, float width, float height, float padding, uint32_t automaticRgb) const;
  // Black, or white on a dark background.
  static uint32_t TextColourOn(uint32_t backgroundRgb);

  // The pixel height a run of this size is drawn at (96 dots per inch).
  static float PixelSize(int halfPoints);

 private:
  int FontOf(const RRichRun& run) const;
  RRichText text_;
  // (family, bold, italic, pixels) -> the window font's number (-1: default)
  std::map<std::tuple<std::string, bool, bool, float>, int> fonts_;
};
