/*
 * Resolves a resource kind and a name to an index by handing the name to that kind's collection
 * Find, and finds a trigger by its constant name with a linear scan. A kind outside the handled
 * list gives -1 without searching anything.
 */
#include "world/World_Names.h"

#include "code/Code_Binder.h"
#include "code/Trigger_Class.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/text/Font_Class.h"
#include "graphics/sprite/Sprite_Class.h"
#include "sound/Sound_Class.h"
#include "world/Event_Main.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/TimeLine_Class.h"

// Each case returns whatever that collection's Find returns, so its rules for first match and for
// not found (-1) are the ones callers get.
int WorldResourceIndex(int kind, std::string_view name) {
  switch (kind) {
    case kResObject: return Objects.Find(name);
    case kResSprite: return Sprites.Find(name);
    case kResSound: return Sounds.Find(name);
    case kResBackground: return Backgrounds.Find(name);
    case kResPath: return Paths.Find(name);
    case kResFont: return Fonts.Find(name);
    case kResTimeLine: return TimeLines.Find(name);
    case kResRoom: return Rooms.Find(name);
    default: return -1;
  }
}

// Triggers keep their names inside the records.
int TriggerConstantIndex(std::string_view name) {
  // Null records and triggers without a constant name are skipped, and the lowest matching index
  // is returned.
  for (int t = 0; t < Triggers.Count(); ++t) {
    const CTrigger* trigger = Triggers.Get(t);
    if (trigger && !trigger->constantName.empty() && trigger->constantName == name) return t;
  }
  return -1;
}
