#include "shell/Runner_Forms.h"

TStandInForm HelpForm, ScoreForm, SplashForm, MessageForm, ParticleForm;

void CreateForms() {
  HelpForm = {"Game Information"};
  ScoreForm = {"High Scores"};
  SplashForm = {""};
  MessageForm = {""};
  ParticleForm = {""};
}
