/*
 * Runs callbacks so that their exceptions stay inside: Run drops EAbort and passes other errors to
 * HandleException or, during a paint, to a queue. PostFlush asks the event loop for one later
 * FlushQueuedErrors, which rethrows each stored error to get its type back and hands it to
 * HandleException. There the application's OnException is tried first, then ShowException, then
 * stderr.
 */
#include "platform/ui/Dispatch.h"

#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <cstdio>
#include <exception>
#include <vector>

namespace ui {

namespace {

// A counter rather than a flag, so that leaving an inner PaintScope does not end the outer one.
int g_paintDepth = 0;

struct QueuedError {
    std::exception_ptr error;   // keeps the error's own type for the handler
    TObject *sender;
};
std::vector<QueuedError> &Queue()
{
    static std::vector<QueuedError> queue;
    return queue;
}
bool g_flushPosted = false;

void PostFlush()
{
    // One posted call is enough for any number of queued errors. Without an application object
    // nothing is posted and the errors wait in the queue.
    if (g_flushPosted || !QCoreApplication::instance())
        return;
    g_flushPosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
        // Cleared before the flush, so that errors queued while it runs can post another one.
        g_flushPosted = false;
        FlushQueuedErrors();
    }, Qt::QueuedConnection);
}

void Enqueue(std::exception_ptr error, TObject *sender)
{
    Queue().push_back({std::move(error), sender});
    PostFlush();
}

bool Run(const std::function<void()> &fn, TObject *sender, bool painting) noexcept
{
    auto deliver = [&](const Exception &e) {
        // current_exception() keeps the derived type; make_exception_ptr(e) would copy only the
        // Exception part.
        if (painting || Painting())
            Enqueue(std::current_exception(), sender);
        else
            HandleException(e, sender);
    };
    try {
        fn();
        return true;
    } catch (const EAbort &) {
        // An EAbort counts as not completed but is reported to nobody.
        return false;
    } catch (const Exception &e) {
        deliver(e);
    } catch (const std::exception &e) {
        const Exception wrapped(QString::fromLocal8Bit(e.what()));
        if (painting || Painting())
            Enqueue(std::make_exception_ptr(wrapped), sender);
        else
            HandleException(wrapped, sender);
    } catch (...) {
        const Exception wrapped(QStringLiteral("Erro desconhecido"));
        if (painting || Painting())
            Enqueue(std::make_exception_ptr(wrapped), sender);
        else
            HandleException(wrapped, sender);
    }
    return false;
}

} // namespace

bool Dispatch(const std::function<void()> &fn, TObject *sender) noexcept
{
    return Run(fn, sender, false);
}

bool DispatchPainting(const std::function<void()> &fn, TObject *sender) noexcept
{
    return Run(fn, sender, true);
}

PaintScope::PaintScope() { ++g_paintDepth; }
PaintScope::~PaintScope() { --g_paintDepth; }
bool Painting() { return g_paintDepth > 0; }

void HandleException(const Exception &error, TObject *sender)
{
    if (dynamic_cast<const EAbort *>(&error))
        return;
    if (Painting()) {
        Enqueue(std::make_exception_ptr(error), sender);
        return;
    }
    // The handler must not throw (it is the last line); should it, the
    // error is still shown by the default path instead of reaching Qt.
    try {
        if (Application && Application->OnException) {
            Application->OnException(sender, error);
            return;
        }
    } catch (...) {
    }
    try {
        if (Application)
            Application->ShowException(error);
    } catch (...) {
        std::fprintf(stderr, "korva: unhandled error: %s\n", error.what());
    }
}

void FlushQueuedErrors()
{
    // An event loop can run inside a paint, so the flush is put off again until the depth is back
    // to zero.
    if (Painting()) {
        PostFlush();
        return;
    }
    std::vector<QueuedError> pending;
    // The queue is emptied by swapping before any handler runs, so errors added meanwhile go to a
    // fresh vector and do not disturb this loop.
    pending.swap(Queue());
    for (const auto &item : pending) {
        try {
            std::rethrow_exception(item.error);
        } catch (const Exception &e) {
            HandleException(e, item.sender);
        } catch (...) {
            HandleException(Exception(QStringLiteral("Erro desconhecido")), item.sender);
        }
    }
}

int QueuedErrorCount()
{
    return int(Queue().size());
}

} // namespace ui
