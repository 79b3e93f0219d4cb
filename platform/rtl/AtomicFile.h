#pragma once
// A file that appears under its final name whole or not at all: it is written
// under a temporary name in the target folder, flushed to the disk, then
// linked into place exclusively, so an existing file is never replaced and a
// run killed half-way leaves nothing that looks like a finished file.
// Print files that the user (or the caller) already agreed to overwrite are
// the one exception: they are renamed over the old file, still only after
// the new one reached the disk, so the name always holds one whole file.
// Every writer of a file another party reads (bank files, print files) goes
// through this one routine.

#include <QString>

class TAtomicFile {
public:
    enum class TMode {
        Exclusive,        // an existing final file is never replaced
        ReplaceExisting,  // the final file, if any, is replaced as a whole
    };

    // Removes the temporary files that dead runs left in the target folder,
    // then reserves a temporary file of this run. Raises EInOutError when the
    // final file already exists (Exclusive only) or the temporary one cannot
    // be created.
    explicit TAtomicFile(const QString &finalPath, TMode mode = TMode::Exclusive);
    ~TAtomicFile();   // a file never committed is removed
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    const QString &FinalPath() const { return m_final; }
    const QString &TempPath() const { return m_temp; }
    // The open descriptor of the temporary file; -1 once handed over.
    int Descriptor() const { return m_fd; }
    // Hands the descriptor to a caller that closes it itself (fdopen).
    int TakeDescriptor();

    // Flushes the temporary file to the disk and links it under the final
    // name (ReplaceExisting: renames it over the final name); the temporary
    // name is removed. Raises EInOutError (and removes the temporary file)
    // when the data did not reach the disk or the final name was taken
    // meanwhile.
    void Commit();
    void Discard();   // removes the temporary file

    // The temporary name of a final file for the process pid, and the pid a
    // temporary name belongs to (0 when the name is none of ours).
    static QString TempNameFor(const QString &finalPath, qint64 pid);
    static qint64 OwnerOf(const QString &fileName);
    // Removes the temporary files of processes that no longer run.
    static void RemoveDeadLeftovers(const QString &folder);

private:
    QString m_final;
    QString m_temp;
    TMode m_mode;
    int m_fd = -1;
    bool m_done = false;
};
