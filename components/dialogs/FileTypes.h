#pragma once

#include <QAbstractFileIconProvider>

#include <memory>

// The icons and type names the file dialogs list files with, for as long as
// a dialog lives; empty where Qt's own serve.
std::unique_ptr<QAbstractFileIconProvider> fileDialogIcons();
