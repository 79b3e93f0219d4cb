#pragma once
// Text files exchanged with banks: Windows-1252 bytes and CR LF line ends.
// A remittance file is created exclusively; an existing file is never replaced,
// and it appears under its name only once it is whole (TAtomicFile).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>

class TAtomicFile;

QByteArray ToWindows1252(const QString &text);      // unmappable characters become '?'
QString FromWindows1252(const QByteArray &bytes);

class TBankFileWriter {
public:
    // Raises EInOutError when the file exists or cannot be created. The lines
    // go to a temporary file beside it until Finish.
    explicit TBankFileWriter(const QString &path);
    ~TBankFileWriter();   // closes; a writer never finished removes its partial file
    TBankFileWriter(const TBankFileWriter &) = delete;
    TBankFileWriter &operator=(const TBankFileWriter &) = delete;

    void WriteLine(const QString &line);   // raises EInOutError on a write error
    // Flushes, closes and puts the file in place under its name; raises
    // EInOutError when the data did not reach the disk or the name was taken.
    void Finish();
    void Discard();                        // closes and removes the file
    const QString &Path() const { return m_path; }
    int LineCount() const { return m_lines; }

private:
    QString m_path;
    std::unique_ptr<TAtomicFile> m_target;
    std::FILE *m_file = nullptr;
    std::unique_ptr<char[]> m_buffer;   // the file's write buffer, freed after it is closed
    int m_lines = 0;
    bool m_finished = false;
};

// Reads a bank file: Windows-1252, lines ended by CR LF, LF or a lone CR.
// A last line without an end is kept; the empty tail after the last end is not.
QStringList ReadBankFile(const QString &path);
QStringList SplitBankLines(const QByteArray &bytes);
