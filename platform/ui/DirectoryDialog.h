#pragma once
// A folder chooser: an open dialog whose FileName is a folder. The test
// driver and the batch answers receive it as a file dialog (IsDirectory()
// tells them apart), so a test answers it like any other.

#include "platform/ui/Dialogs.h"

class TDirectoryDialog : public TOpenDialog {
    KORVA_CLASS(TDirectoryDialog, TOpenDialog)
public:
    using TOpenDialog::TOpenDialog;
    bool Execute() override;
    static bool IsDirectory(const TOpenDialog &dialog);
};
