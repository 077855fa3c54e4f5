#pragma once

class QKeyEvent;

// Whether the key of a release is still held down. Under X11 a held key sends
// release and press pairs that Qt does not always mark as repeats; the X
// server's key state tells them from the real release. False elsewhere.
bool isKeyStillDown(const QKeyEvent& release);
