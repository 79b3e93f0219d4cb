#pragma once
// Output files of the report tests and poppler's command-line tools that
// read them back.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace reporttest {

// Output goes to KORVA_REPORT_OUT when set (to look at the files), else to a
// temporary folder removed after the test.
class OutputDir {
public:
    OutputDir()
    {
        const QString kept = qEnvironmentVariable("KORVA_REPORT_OUT");
        if (!kept.isEmpty()) {
            QDir().mkpath(kept);
            m_path = kept;
        } else {
            m_path = m_temp.path();
        }
    }
    QString File(const QString &name) const { return QDir(m_path).filePath(name); }

private:
    QTemporaryDir m_temp;
    QString m_path;
};

inline QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const QString &pdf) { return Run("pdftotext", {"-layout", pdf, "-"}); }
inline QString PdfInfo(const QString &pdf) { return Run("pdfinfo", {pdf}); }

// The text of one page (from 1) of a pdftotext output; pages end in a form feed.
inline QString PdfPage(const QString &text, int page)
{
    return text.split(QLatin1Char('\f')).value(page - 1);
}

} // namespace reporttest
