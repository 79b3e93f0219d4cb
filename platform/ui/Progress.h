#pragma once
// Progress of long work (reading a return file, writing a remittance, a batch
// of boletos, a long list): the user sees at once that the program works and,
// past a second, how far it got. On a screen that is the hourglass and then a
// progress dialog with the count; without one (batch mode, tests) a line on
// stderr every few seconds, so an operator's log shows the run is alive.
//
// One object per loop, stepped once per record; it costs a clock read a step.

#include "platform/ui/Forms.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;

class TProgress {
public:
    // What is being counted ("Lendo o arquivo de retorno") and, when known,
    // how many steps the work has (0: unknown).
    explicit TProgress(const QString &text, qint64 total = 0);
    ~TProgress();
    TProgress(const TProgress &) = delete;
    TProgress &operator=(const TProgress &) = delete;

    void Step(qint64 steps = 1);
    qint64 Count() const { return m_count; }

    // Delays before the dialog shows and between two lines on stderr; tests
    // shorten them.
    static void SetDelays(int dialogMs, int lineMs);

private:
    void Report();
    QString Line() const;

    TCursorGuard m_cursor;
    QString m_text;
    qint64 m_total;
    qint64 m_count = 0;
    QElapsedTimer m_clock;
    qint64 m_nextReportMs;
    bool m_screen;
    std::unique_ptr<QProgressDialog> m_dialog;
};
