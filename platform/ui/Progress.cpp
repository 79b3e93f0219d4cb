/*
 * Reports a long loop by elapsed time, not by number of steps. Step adds to the count and calls
 * Report once the clock reaches m_nextReportMs, which Report then moves forward. The choice
 * between dialog and stderr is made once, in the constructor, while the delays are shared by all
 * objects.
 */
#include "platform/ui/Progress.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QProgressDialog>
#include <cstdio>

namespace {

int g_dialogMs = 1000;
int g_lineMs = 5000;
// The dialog is repainted at most this often: painting every record would
// cost more than the work it reports.
constexpr int kDialogRefreshMs = 100;

} // namespace

void TProgress::SetDelays(int dialogMs, int lineMs)
{
    g_dialogMs = dialogMs;
    g_lineMs = lineMs;
}

TProgress::TProgress(const QString &text, qint64 total)
    : m_cursor(crHourGlass), m_text(text), m_total(total),
      m_screen(qobject_cast<QApplication *>(QCoreApplication::instance()) && !HeadlessPlatform())
{
    m_clock.start();
    m_nextReportMs = m_screen ? g_dialogMs : g_lineMs;
}

TProgress::~TProgress()
{
    if (m_dialog) m_dialog->close();
    // Only a run that lasted at least the line delay gets a closing line, so short jobs leave the
    // log silent.
    if (!m_screen && m_clock.elapsed() >= g_lineMs) std::fprintf(stderr, "%s\n", qPrintable(Line() + QStringLiteral(" (fim)")));
}

void TProgress::Step(qint64 steps)
{
    m_count += steps;
    if (m_clock.elapsed() >= m_nextReportMs) Report();
}

QString TProgress::Line() const
{
    if (m_total > 0) return QStringLiteral("%1: %2 de %3").arg(m_text).arg(m_count).arg(m_total);
    return QStringLiteral("%1: %2").arg(m_text).arg(m_count);
}

void TProgress::Report()
{
    const qint64 agora = m_clock.elapsed();
    if (!m_screen) {
        std::fprintf(stderr, "%s\n", qPrintable(Line()));
        std::fflush(stderr);
        // Counted from this report: one made at 5030 ms puts the next at 10030, so a slow step
        // causes no burst of late lines.
        m_nextReportMs = agora + g_lineMs;
        return;
    }
    if (!m_dialog) {
        // No cancel button: the work being counted has no safe point to stop.
        m_dialog = std::make_unique<QProgressDialog>(QApplication::activeWindow());
        m_dialog->setWindowTitle(Application ? Application->Title() : QString());
        m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        // An unknown total gives the range 0 to 0, which Qt shows as a busy bar.
        m_dialog->setRange(0, m_total > 0 ? int(qMin<qint64>(m_total, INT_MAX)) : 0);
        m_dialog->show();
    }
    m_dialog->setLabelText(Line());
    if (m_total > 0) m_dialog->setValue(int(qMin(m_count, m_total)));
    // The caller's loop does not return to the event loop, so pending repaints are handled here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_nextReportMs = agora + kDialogRefreshMs;
}
