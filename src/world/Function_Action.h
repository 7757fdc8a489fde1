// The functions of the action library (drag-and-drop actions).
#pragma once

void RegisterActionFunctions();
