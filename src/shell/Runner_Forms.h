// The runner's other windows. Each is filled by its own module; until then a
// form is only its caption and visibility, so the start sequence can create,
// show and destroy them in the documented order.
#pragma once

#include <string>

struct TStandInForm {
  std::string caption;
  bool visible = false;
  bool destroyed = false;
};

extern TStandInForm HelpForm;      // "Game Information"
extern TStandInForm ScoreForm;     // "High Scores"
extern TStandInForm SplashForm;    // splash window
extern TStandInForm MessageForm;   // in-game message dialog
extern TStandInForm ParticleForm;  // holder of the particle shapes

// Creates the forms in their fixed order (the error window, the loading
// window and the debug window are created by their own modules).
void CreateForms();
