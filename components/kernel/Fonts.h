#pragma once

// Makes the forms' fonts available to this process: Debian's fonts-wine ships
// a Tahoma in a folder that fontconfig does not search, and "MS Sans Serif",
// a bitmap face that cannot scale, is drawn with a scalable sans of close
// metrics instead. On Windows the faces are the system's own; under Wine the
// same files and stand-ins are used, Courier New's as well, from whatever
// folder the program was started.
void registerWindowsFonts();
