// The world's built-in variables and the display state only they set.
#pragma once

#include <string>

// show_score, show_lives, show_health and their captions (window caption).
extern bool ShowScore, ShowLives, ShowHealth;
// Set by any write of show_score: the caption shows the score even at 0.
extern bool ShowScoreWritten;
extern std::string CaptionScore, CaptionLives, CaptionHealth;

// Registers the 138 variables after the code language's argument ones.
void RegisterWorldVariables();
int WorldGlobalVariableCount();
int WorldInstanceVariableCount();
