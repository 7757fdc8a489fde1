// The particle and ready-made effect functions.
#pragma once

void RegisterParticleFunctions();
