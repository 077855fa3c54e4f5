#pragma once

// Debian's fonts-wine ships a Tahoma and an MS Sans Serif in a folder that
// fontconfig does not search; make them available to this process when present.
void registerWindowsFonts();
