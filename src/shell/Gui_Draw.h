// Drawing pieces shared by the runner's own windows that wear the game's
// pictures (message form, high-score table): the game's textures as
// pictures, the runner's own panel and buttons where the game set none,
// captions with a marked letter, colours in the game's 0xBBGGRR form.
#pragma once

#include <imgui.h>

#include <string>

class CSprite;

struct RGuiPicture {
  void* texture = nullptr;
  int width = 0, height = 0;
  float u = 1, v = 1;  // the picture's share of its power-of-two texture
  bool Valid() const { return texture != nullptr && width > 0 && height > 0; }
};

// A picture of a texture of the game's table, a background resource or a
// sprite's frame; not valid when there is none.
RGuiPicture GuiPictureOfTexture(int textureId);
RGuiPicture GuiPictureOfBackground(int background);
RGuiPicture GuiPictureOfSprite(const CSprite& sprite, int frame);

// A font size in points as pixels (96 dots per inch, as the game's fonts).
int GuiFontPixels(int points);

// A game colour (0xBBGGRR) with an opacity 0..1.
ImU32 GuiColour(int32_t bgr, float alpha = 1.0f);

// The picture stretched over the rectangle.
void GuiDrawPicture(ImDrawList* dl, const RGuiPicture& p, ImVec2 a, ImVec2 b, float alpha);
// The runner's own background picture and its 80 x 25 button in the
// states 0 normal, 1 under the mouse, 2 pressed.
void GuiDrawOwnPanel(ImDrawList* dl, ImVec2 a, ImVec2 b, float alpha);
void GuiDrawOwnButton(ImDrawList* dl, ImVec2 a, ImVec2 b, int state, float alpha);
// A caption centred in the rectangle in the current font, the letter at
// `marked` underlined.
void GuiDrawCaption(ImDrawList* dl, ImVec2 a, ImVec2 b, const std::string& caption8bit, int marked, ImU32 colour);
// A dialog's title bar with its caption.
void GuiDrawTitleBar(ImDrawList* dl, ImVec2 corner, float width, float height, const std::string& caption8bit,
                     float alpha);
