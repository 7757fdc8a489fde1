// Finding an installed font face by family name through fontconfig: the
// runner's fonts added while the game runs, its own windows' text and the
// pack tool's font resources all go through here.
#pragma once

#include <string>
#include <vector>

// The face fontconfig picks for a family and style.
struct RFontFace {
  std::string file;
  int index = 0;  // the face's index within the file
  std::vector<std::string> families;  // every family name the face gives
  // Set when the family lacks the asked style: it is made from the regular face.
  bool syntheticBold = false, syntheticItalic = false;
};

// The family fontconfig is asked for: the three common Windows faces go to
// their metric-compatible stand-ins, every other name is passed on.
std::string FontFamilyFor(const std::string& windowsName);
// The face fontconfig picks for a name; false only when fontconfig has no
// face at all (it otherwise answers with its nearest one).
bool FontFaceFor(const std::string& windowsName, bool bold, bool italic, RFontFace& out);
// The file fontconfig picks for a face, "" when none.
std::string FontFileFor(const std::string& windowsName, bool bold, bool italic);
// Whether a family of that name is installed: the face fontconfig picks
// carries the name (letter case aside) or its stand-in's. The three
// Windows names always count, as the runner draws them with whatever face
// is nearest when their stand-ins are missing.
bool FontFamilyInstalled(const std::string& windowsName);
// Every installed family name, sorted, each once.
std::vector<std::string> InstalledFontFamilies();
