// Installs the world's lookups into the code language and error texts.
#pragma once

void InstallWorldNames();
