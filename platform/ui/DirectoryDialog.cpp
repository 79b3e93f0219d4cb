/*
 * Runs a folder choice in the same order as the file dialogs: hooks, headless refusal, then Qt's
 * folder window, with the result left in FileName and Files.
 */
#include "platform/ui/DirectoryDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <cstdio>

bool TDirectoryDialog::Execute()
{
    if (DialogHooks *hooks = CurrentDialogHooks()) return hooks->FileDialog(*this);
    if (HeadlessPlatform() || !qApp) {
        std::fprintf(stderr, "korva: folder dialog nobody can answer: %s\n", qPrintable(Title));
        return false;
    }
    const QString pasta = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Title,
                                                            FileName.isEmpty() ? InitialDir : FileName);
    // Qt returns an empty string on cancel, so both fields keep their former values.
    if (pasta.isEmpty()) return false;
    FileName = pasta;
    Files = {pasta};
    return true;
}

bool TDirectoryDialog::IsDirectory(const TOpenDialog &dialog)
{
    return dynamic_cast<const TDirectoryDialog *>(&dialog) != nullptr;
}
