/*
 * Turns the game's textures, backgrounds and sprite frames into ImGui image handles that know how
 * much of their texture they use. It also converts the game's 0xBBGGRR colours and point sizes for
 * ImGui, and draws panels, buttons, centred captions and title bars onto a draw list. Every
 * drawing function takes an opacity that GuiColour folds into the alpha byte, so a whole window
 * fades evenly. The picture functions return a default picture when the resource, frame or texture
 * is missing. That picture's null texture makes Valid() false, and callers test Valid() before
 * drawing.
 */
#include "shell/Gui_Draw.h"

#include <algorithm>
#include <cmath>

#include "graphics/sprite/Background_Class.h"
#include "graphics/text/Font_Find.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/sprite/Sprite_Class.h"
#include "graphics/sprite/Sprite_Main.h"
#include "platform/Platform.h"

RGuiPicture GuiPictureOfTexture(int textureId) {
  RGuiPicture p;
  const RTexture* t = TextureGet(textureId);
  // A missing texture, or one with no size, gives the default picture, and the division below
  // never runs with a zero denominator.
  if (!t || !t->exists || t->textureWidth <= 0 || t->textureHeight <= 0) return p;
  p.texture = Platform::GuiTexture(t->texture);
  p.width = t->width;
  p.height = t->height;
  // u and v are the image's share of its padded texture. A 100 x 50 image in a 128 x 64 texture
  // gives u = v = 0.78125, so drawing samples the image and not the padding.
  p.u = float(t->width) / float(t->textureWidth);
  p.v = float(t->height) / float(t->textureHeight);
  return p;
}

RGuiPicture GuiPictureOfBackground(int background) {
  const CBackground* b = Backgrounds.Get(background);
  return b ? GuiPictureOfTexture(b->texture) : RGuiPicture();
}

RGuiPicture GuiPictureOfSprite(const CSprite& sprite, int frame) {
  // A frame outside the sprite's frame list gives an invalid picture without asking for a texture.
  if (frame < 0 || frame >= int(sprite.frames.size())) return RGuiPicture();
  return GuiPictureOfTexture(SpriteFrameTexture(sprite, frame));
}

// Points below 1 count as 1. For example, 12 points become round(12 * 96 / 72) = 16 pixels.
int GuiFontPixels(int points) { return int(std::lround(std::max(points, 1) * 96.0 / 72.0)); }

ImU32 GuiColour(int32_t bgr, float alpha) {
  // Opacity is rounded to the nearest step of 0..255 and clamped, so values outside 0..1 saturate.
  // The low byte of bgr is red and goes first into IM_COL32.
  const int a = std::clamp(int(alpha * 255.0f + 0.5f), 0, 255);
  return IM_COL32(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, a);
}

void GuiDrawPicture(ImDrawList* dl, const RGuiPicture& p, ImVec2 a, ImVec2 b, float alpha) {
  // A white tint keeps the picture's own colours and changes only its opacity.
  dl->AddImage(p.texture, a, b, ImVec2(0, 0), ImVec2(p.u, p.v), GuiColour(0xFFFFFF, alpha));
}

void GuiDrawOwnPanel(ImDrawList* dl, ImVec2 a, ImVec2 b, float alpha) {
  // A deep blue that darkens downwards, with a light rim.
  const ImU32 top = GuiColour(0x6A3A1E, alpha), bottom = GuiColour(0x3A1E10, alpha);
  dl->AddRectFilledMultiColor(a, b, top, top, bottom, bottom);
  dl->AddRect(a, b, GuiColour(0xC8A078, alpha), 0, 0, 2.0f);
}

void GuiDrawOwnButton(ImDrawList* dl, ImVec2 a, ImVec2 b, int state, float alpha) {
  // One row per state 0..2, each holding the top and bottom of the gradient. state indexes this
  // table directly, so callers pass only 0, 1 or 2.
  static const int32_t kFace[3][2] = {{0x9C6A3C, 0x6A4020}, {0xC0905A, 0x8A5A30}, {0x5A3A1C, 0x7A5030}};
  const ImU32 top = GuiColour(kFace[state][0], alpha), bottom = GuiColour(kFace[state][1], alpha);
  dl->AddRectFilledMultiColor(a, b, top, top, bottom, bottom);
  // The pressed state gets a dark rim and the other two a light one.
  dl->AddRect(a, b, GuiColour(state == 2 ? 0x402010 : 0xE0C8A8, alpha));
}

void GuiDrawCaption(ImDrawList* dl, ImVec2 a, ImVec2 b, const std::string& caption, int marked, ImU32 colour) {
  const std::string utf8 = Platform::Text8ToUtf8(caption);
  const ImVec2 size = ImGui::CalcTextSize(utf8.c_str());
  // The text is centred from its measured UTF-8 size in the font currently pushed.
  const ImVec2 at(a.x + (b.x - a.x - size.x) / 2, a.y + (b.y - a.y - size.y) / 2);
  dl->AddText(at, colour, utf8.c_str());
  // A marked index outside the caption draws no underline. marked counts 8-bit characters, so the
  // text before the letter and the letter itself are converted separately before they are
  // measured.
  if (marked < 0 || marked >= int(caption.size())) return;
  // The underline spans the marked letter.
  const std::string before = Platform::Text8ToUtf8(caption.substr(0, size_t(marked)));
  const std::string letter = Platform::Text8ToUtf8(caption.substr(size_t(marked), 1));
  const float x0 = at.x + ImGui::CalcTextSize(before.c_str()).x;
  const float x1 = x0 + ImGui::CalcTextSize(letter.c_str()).x;
  dl->AddLine(ImVec2(x0, at.y + size.y), ImVec2(x1, at.y + size.y), colour);
}

void GuiDrawTitleBar(ImDrawList* dl, ImVec2 corner, float width, float height, const std::string& caption,
                     float alpha) {
  const ImVec2 end(corner.x + width, corner.y + height);
  dl->AddRectFilledMultiColor(corner, end, GuiColour(0xA05A28, alpha), GuiColour(0xD09A60, alpha),
                              GuiColour(0xD09A60, alpha), GuiColour(0xA05A28, alpha));
  const std::string utf8 = Platform::Text8ToUtf8(caption);
  // A plain sans serif; the first frame that asks for it still uses the default.
  static const int font = Platform::GuiFont(FontFileFor("Arial", true, false), 15.0f);
  Platform::PushGuiFont(font);
  const float textHeight = ImGui::GetFontSize();
  dl->AddText(ImVec2(corner.x + 6, corner.y + (height - textHeight) / 2), GuiColour(0xFFFFFF, alpha), utf8.c_str());
  Platform::PopGuiFont();
}
