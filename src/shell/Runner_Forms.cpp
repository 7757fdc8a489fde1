#include "shell/Runner_Forms.h"

TStandInForm HelpForm, DebugForm, ScoreForm, SplashForm, MessageForm, ParticleForm;

void CreateForms() {
  HelpForm = {"Game Information"};
  DebugForm = {"Debug Information"};
  ScoreForm = {"High Scores"};
  SplashForm = {""};
  MessageForm = {""};
  ParticleForm = {""};
}
