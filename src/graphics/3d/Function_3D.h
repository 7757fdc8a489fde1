// Built-in functions of 3D mode: states, primitives, solids, projections,
// world transforms and their stack, lights and models.
#pragma once

void Register3DFunctions();
