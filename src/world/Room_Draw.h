// Drawing one picture of the current room: per view (or once for the whole
// room) the background colour, background layers, tiles and instances merged
// by depth, foregrounds and the cursor sprite; then the window caption.
#pragma once

#include <string>

// Draws the current room into the current render target.
void DrawRoom();
// The caption from the room caption and the score, lives and health.
std::string ComposeCaption();

// Particle systems drawn automatically, merged by depth (installed by the
// particle system; null: none).

