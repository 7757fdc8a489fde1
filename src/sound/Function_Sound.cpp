/*
 * Binds the game's sound functions to the sound engine. Most of them first look up argument 0
 * through ArgSound, which reports a missing sound and stops the call. Sound files are read whole
 * into a CSound record, stored in the Sounds table, and sampled at once when preloaded. The CD
 * functions do nothing, because there is no drive. RegisterSoundFunctions hands the whole
 * name-to-function table to the interpreter.
 */
#include "sound/Function_Sound.h"

#include <sys/stat.h>

#include <memory>
#include <string>

#include "code/Code_Function.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Effects.h"
#include "sound/Sound_Level.h"
#include "sound/Sound_Main.h"
#include "system/File_Tables.h"
#include "system/System_Path.h"

namespace {

// Larger sound files than this are not read.
constexpr int64_t kMaxSoundFileBytes = int64_t(256) << 20;

// The sound argument 0 names, or -1 after "Sound does not exist.".
int ArgSound(const RValue* args) {
  const int index = ArgInt(args, 0);
  return FoundOrReport(Sounds.Get(index), "Sound does not exist.") ? index : -1;
}

// ---- playing -------------------------------------------------------------------

BUILTIN(SoundPlayFn) {
  if (int s = ArgSound(args); s >= 0) SoundPlay(s, false);
}
BUILTIN(SoundLoopFn) {
  if (int s = ArgSound(args); s >= 0) SoundPlay(s, true);
}
BUILTIN(SoundStopFn) {
  if (int s = ArgSound(args); s >= 0) SoundStop(s);
}
BUILTIN(SoundStopAllFn) { SoundStopAll(); }
BUILTIN(SoundIsPlayingFn) {
  const int s = ArgInt(args, 0);
  // A missing sound answers false here with no error report, unlike the functions that go through
  // ArgSound.
  result.SetReal(Sounds.Exists(s) && SoundIsPlaying(s));
}
BUILTIN(SoundVolumeFn) {
  if (int s = ArgSound(args); s >= 0) SoundVolume(s, ArgReal(args, 1), 0);
}
BUILTIN(SoundFadeFn) {
  if (int s = ArgSound(args); s >= 0) SoundVolume(s, ArgReal(args, 1), ArgReal(args, 2));
}
BUILTIN(SoundPanFn) {
  if (int s = ArgSound(args); s >= 0) SoundPan(s, ArgReal(args, 1));
}
BUILTIN(SoundBackgroundTempoFn) { SoundTempo(ArgReal(args, 0)); }
BUILTIN(SoundGlobalVolumeFn) { SoundGlobalVolume(ArgReal(args, 0)); }
// Instruments come from the General MIDI SoundFont; the folder is kept.
BUILTIN(SoundSetSearchDirectoryFn) { SoundState.searchDirectory = ArgText(args, 0).str(); }

// ---- effects -------------------------------------------------------------------

BUILTIN(SoundEffectSetFn) {
  if (int s = ArgSound(args); s >= 0) SoundEffectSet(s, ArgInt(args, 1));
}
// Arguments 1.. are the effect's parameters; integer ones are rounded.
void EffectParams(const RValue* args, int effect) {
  const int s = ArgSound(args);
  if (s < 0) return;
  // Slots beyond the effect's own parameter count stay at 0.
  float values[kMaxEffectParams] = {};
  // The effect number comes only from the fixed kFx constants below, never from the game.
  const REffectInfo& info = kEffects[effect];
  for (int i = 0; i < info.paramCount; ++i)
    values[i] = info.params[i].integer ? float(ArgInt(args, i + 1)) : float(ArgReal(args, i + 1));
  SoundEffectParams(s, effect, values);
}
BUILTIN(SoundEffectChorusFn) { EffectParams(args, kFxChorus); }
BUILTIN(SoundEffectCompressorFn) { EffectParams(args, kFxCompressor); }
BUILTIN(SoundEffectEchoFn) { EffectParams(args, kFxEcho); }
BUILTIN(SoundEffectFlangerFn) { EffectParams(args, kFxFlanger); }
BUILTIN(SoundEffectGargleFn) { EffectParams(args, kFxGargle); }
BUILTIN(SoundEffectEqualizerFn) { EffectParams(args, kFxEqualizer); }
BUILTIN(SoundEffectReverbFn) { EffectParams(args, kFxReverb); }

// ---- 3D ------------------------------------------------------------------------

void SetVector(float* to, const RValue* args) {
  // Arguments 1 to 3 give x, y and z; argument 0 is the sound.
  for (int i = 0; i < 3; ++i) to[i] = float(ArgReal(args, i + 1));
}
BUILTIN(Sound3DPositionFn) {
  if (int s = ArgSound(args); s >= 0) SoundSpace(s, [&](R3DSettings& d) { SetVector(d.position, args); });
}
BUILTIN(Sound3DVelocityFn) {
  if (int s = ArgSound(args); s >= 0) SoundSpace(s, [&](R3DSettings& d) { SetVector(d.velocity, args); });
}
BUILTIN(Sound3DDistanceFn) {
  if (int s = ArgSound(args); s >= 0)
    SoundSpace(s, [&](R3DSettings& d) {
      // A negative minimum distance is raised to 0; the maximum is passed on unchanged.
      d.minDistance = float(std::max(0.0, ArgReal(args, 1)));
      d.maxDistance = float(ArgReal(args, 2));
    });
}
BUILTIN(Sound3DConeFn) {
  if (int s = ArgSound(args); s >= 0)
    SoundSpace(s, [&](R3DSettings& d) {
      SetVector(d.coneOrientation, args);
      d.coneInside = float(ArgInt(args, 4));
      d.coneOutside = float(ArgInt(args, 5));
      // Argument 6 becomes millibels as value × 10000 − 10000: 1 gives 0 and 0.5 gives −5000.
      d.coneOutsideGain = float(MillibelsToGain(RoundToInt32(ArgReal(args, 6) * 10000) - 10000));
    });
}

// ---- the sound resources -------------------------------------------------------

BUILTIN(SoundExistsFn) { result.SetReal(Sounds.Exists(ArgInt(args, 0))); }
BUILTIN(SoundNameFn) { result.SetString(RString(Sounds.Name(ArgInt(args, 0)))); }
BUILTIN(SoundGetKindFn) {
  const CSound* s = Sounds.Get(ArgInt(args, 0));
  result.SetReal(s ? s->kind : -1);
}
BUILTIN(SoundGetPreloadFn) {
  const CSound* s = Sounds.Get(ArgInt(args, 0));
  result.SetReal(s ? double(s->preload) : -1);
}
BUILTIN(SoundDiscardFn) {
  // Discard and restore ignore a missing sound silently, with no error report.
  if (Sounds.Exists(ArgInt(args, 0))) SoundDiscard(ArgInt(args, 0));
}
BUILTIN(SoundRestoreFn) {
  if (Sounds.Exists(ArgInt(args, 0))) SoundSample(ArgInt(args, 0));
}

// The sound file of a game path into a sound record; false when the file
// does not exist.
bool ReadSoundFile(std::string_view gamePath, int kind, bool preload, CSound& sound) {
  const std::string path = HostPath(gamePath);
  struct stat st {};
  // Only a regular file counts, so a directory or a missing path gives false before any reading.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string bytes;
  // A file over kMaxSoundFileBytes, or one that fails to read, is refused as if it were absent.
  if (!ReadWholeFile(path, bytes, kMaxSoundFileBytes)) return false;
  // The record starts from defaults, so no field is left over from what it held before.
  sound = CSound();
  sound.kind = kind;
  const size_t slash = path.find_last_of('/');
  // For "music/theme.mid", the file name is "theme.mid" and the type below is ".mid", dot
  // included; a name with no dot gets an empty type.
  sound.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = sound.fileName.find_last_of('.');
  sound.fileType = dot == std::string::npos ? "" : sound.fileName.substr(dot);
  sound.hasData = true;
  sound.data.assign(bytes.begin(), bytes.end());
  sound.preload = preload;
  return true;
}

BUILTIN(SoundAddFn) {
  auto sound = std::make_unique<CSound>();
  if (!ReadSoundFile(ArgText(args, 0), ArgInt(args, 1), ArgBool(args, 2), *sound)) {
    result.SetReal(-1);
    return;
  }
  // The flag is read before the move, because after AddNew the pointer no longer holds the record.
  const bool preload = sound->preload;
  const int index = Sounds.AddNew(std::move(sound));
  if (preload) SoundSample(index);
  result.SetReal(index);
}
BUILTIN(SoundReplaceFn) {
  // The index is kept apart because SoundDiscard and SoundSample take the index, not the record.
  const int index = ArgInt(args, 0);
  CSound* sound = ArgResource(Sounds, args, 0, "Trying to replace non-existing sound.");
  if (!sound) return;
  CSound fresh;
  // The file goes into a separate record first, so a failed read leaves the old sound as it was
  // and sets no result.
  if (!ReadSoundFile(ArgText(args, 1), ArgInt(args, 2), ArgBool(args, 3), fresh)) return;
  // The old sample is discarded before the record is overwritten, so the engine holds nothing from
  // the old data.
  SoundDiscard(index);
  *sound = std::move(fresh);
  if (sound->preload) SoundSample(index);
  result.SetReal(1);
}
BUILTIN(SoundDeleteFn) {
  if (!ArgResource(Sounds, args, 0, "Trying to delete non-existing sound.")) return;
  // The sound is stopped and its sample dropped before its slot is removed from the table.
  SoundDiscard(ArgInt(args, 0));
  Sounds.Delete(ArgInt(args, 0));
  result.SetReal(1);
}

// ---- CD audio: this machine has no drive -----------------------------------------

BUILTIN(CdNoDriveFn) {}
BUILTIN(McicommandFn) { result.SetString(RString("")); }

// sound_get_name and sound_name call the same function.
const BuiltinEntry kEntries[] = {
    {"sound_play", SoundPlayFn},
    {"sound_loop", SoundLoopFn},
    {"sound_stop", SoundStopFn},
    {"sound_stop_all", SoundStopAllFn},
    {"sound_isplaying", SoundIsPlayingFn},
    {"sound_volume", SoundVolumeFn},
    {"sound_fade", SoundFadeFn},
    {"sound_pan", SoundPanFn},
    {"sound_background_tempo", SoundBackgroundTempoFn},
    {"sound_global_volume", SoundGlobalVolumeFn},
    {"sound_set_search_directory", SoundSetSearchDirectoryFn},
    {"sound_effect_set", SoundEffectSetFn},
    {"sound_effect_chorus", SoundEffectChorusFn},
    {"sound_effect_compressor", SoundEffectCompressorFn},
    {"sound_effect_echo", SoundEffectEchoFn},
    {"sound_effect_flanger", SoundEffectFlangerFn},
    {"sound_effect_gargle", SoundEffectGargleFn},
    {"sound_effect_equalizer", SoundEffectEqualizerFn},
    {"sound_effect_reverb", SoundEffectReverbFn},
    {"sound_3d_set_sound_position", Sound3DPositionFn},
    {"sound_3d_set_sound_velocity", Sound3DVelocityFn},
    {"sound_3d_set_sound_distance", Sound3DDistanceFn},
    {"sound_3d_set_sound_cone", Sound3DConeFn},
    {"sound_exists", SoundExistsFn},
    {"sound_get_name", SoundNameFn},
    {"sound_name", SoundNameFn},
    {"sound_get_kind", SoundGetKindFn},
    {"sound_get_preload", SoundGetPreloadFn},
    {"sound_discard", SoundDiscardFn},
    {"sound_restore", SoundRestoreFn},
    {"sound_add", SoundAddFn},
    {"sound_replace", SoundReplaceFn},
    {"sound_delete", SoundDeleteFn},
    // No drive: every question has the answer 0 and every command does nothing.
    {"cd_init", CdNoDriveFn},
    {"cd_present", CdNoDriveFn},
    {"cd_number", CdNoDriveFn},
    {"cd_playing", CdNoDriveFn},
    {"cd_paused", CdNoDriveFn},
    {"cd_track", CdNoDriveFn},
    {"cd_length", CdNoDriveFn},
    {"cd_track_length", CdNoDriveFn},
    {"cd_position", CdNoDriveFn},
    {"cd_track_position", CdNoDriveFn},
    {"cd_play", CdNoDriveFn},
    {"cd_stop", CdNoDriveFn},
    {"cd_pause", CdNoDriveFn},
    {"cd_resume", CdNoDriveFn},
    {"cd_set_position", CdNoDriveFn},
    {"cd_set_track_position", CdNoDriveFn},
    {"cd_open_door", CdNoDriveFn},
    {"cd_close_door", CdNoDriveFn},
    {"MCI_command", McicommandFn},
};

}  // namespace

void RegisterSoundFunctions() {
  // The count comes from the array's size, so an entry added above is registered with no other
  // change.
  RegisterFunctions(kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0]));
}
