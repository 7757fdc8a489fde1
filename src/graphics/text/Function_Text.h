// Built-in functions of fonts and text: the current font and alignment,
// measuring, drawing, and the font resources.
#pragma once

void RegisterTextFunctions();
