// The sound, sound resource and CD functions.
#pragma once

void RegisterSoundFunctions();
