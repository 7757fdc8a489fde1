// Shows the loading window's state through the platform's window.
#pragma once

// Installs the loading window's callbacks (nothing appears when headless).
void InstallLoadWindow();
