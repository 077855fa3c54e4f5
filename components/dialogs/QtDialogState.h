#pragma once

// Qt's file dialog reads its state when it is made and set up, and writes it
// back when it goes, in a place every Qt program shares: QtProject.conf in the
// user's configuration folder, or HKCU\Software\QtProject on Windows. Kladdo
// keeps no settings: while one of these lives, that place is out of Qt's
// reach, so nothing is read and nothing is written.
class QtDialogStateHidden {
public:
    QtDialogStateHidden();
    ~QtDialogStateHidden();
    QtDialogStateHidden(const QtDialogStateHidden&) = delete;
    QtDialogStateHidden& operator=(const QtDialogStateHidden&) = delete;

private:
    bool m_hidden = false;
};
