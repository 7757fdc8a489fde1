/*
 * Registers every family of built-in functions with the code language in a single call. A static
 * flag makes any later call return at once. The language's own setup and the world variables come
 * first, then each family's table. As the comment in the body says, the generated registry table
 * fixes every index, so the order of the families does not matter.
 */
#include "shell/Runner_Functions.h"

#include "code/Code_Main.h"
#include "code/Function_Math.h"
#include "sound/Function_Sound.h"
#include "system/External_Call.h"
#include "datastruct/Function_Data_Structures.h"
#include "system/IncludedFile_Main.h"
#include "graphics/3d/Function_3D.h"
#include "graphics/window/Function_Graphics.h"
#include "graphics/render/Function_Graphics_Draw.h"
#include "graphics/render/Function_Graphics_Texture.h"
#include "graphics/particles/Function_Particles.h"
#include "graphics/sprite/Function_Sprite.h"
#include "graphics/text/Function_Text.h"
#include "graphics/transition/Graphics_Transition.h"
#include "world/Room_Tile.h"
#include "shell/Function_Choosers.h"
#include "shell/Function_Splash.h"
#include "shell/HighScore_Table.h"
#include "shell/Message_Form.h"
#include "system/Function_File.h"
#include "multiplayer/Function_Multiplayer.h"
#include "world/Collision_Main.h"
#include "world/Event_Main.h"
#include "world/Function_Interaction.h"
#include "world/Game_Save.h"
#include "world/Input_Events.h"
#include "world/Instance_Main.h"
#include "world/Path_Main.h"
#include "world/Room_Main.h"
#include "world/TimeLine_Main.h"
#include "world/Motion_Plan.h"
#include "world/Function_Action.h"
#include "world/Variable_World.h"
#include "world/World_Input.h"
#include "world/World_Names.h"

void RegisterAllFunctions() {
  // The flag is set before any registration runs, so even a call made from inside the registration
  // returns at once instead of registering twice.
  static bool done = false;
  if (done) return;
  done = true;
  // Built-in variables, constants and the code language's own functions.
  InitCodeLanguage();
  RegisterWorldVariables();
  // Each family registers from its own table; the registry's generated
  // table fixes every index, so the order here does not matter.
  RegisterDataFileFunctions();
  RegisterDataStructureFunctions();
  RegisterFileFunctions();
  RegisterSoundFunctions();
  RegisterExternalFunctions();
  RegisterGraphicsTextureFunctions();
  RegisterGraphicsDrawFunctions();
  Register3DFunctions();
  RegisterGraphicsWindowFunctions();
  RegisterSpriteFunctions();
  RegisterParticleFunctions();
  RegisterTileFunctions();
  RegisterTextFunctions();
  RegisterTransitionFunctions();
  RegisterObjectFunctions();
  RegisterRoomFunctions();
  RegisterInstanceFunctions();
  RegisterInteractionFunctions();
  RegisterPathFunctions();
  RegisterTimeLineFunctions();
  RegisterMotionPlanningFunctions();
  RegisterActionFunctions();
  RegisterHighScoreFunctions();
  RegisterMessageFunctions();
  RegisterChooserFunctions();
  RegisterSplashFunctions();
  RegisterSaveFunctions();
  RegisterInputFunctions();
  RegisterMultiplayerFunctions();
}
