#pragma once

class QString;

// The failure message box: stop icon, one OK button, the given caption,
// modal over all of the program's windows. Returns when it is closed, with
// the previously active window active again.
void showErrorMessage(const QString& text, const QString& caption);
