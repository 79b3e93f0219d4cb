#pragma once
// The one place where handlers meet Qt's event loop.
//
// Every handler the layer runs for Qt (a click, a key, a focus change, a
// timer, a signal, a paint- or model-time handler) goes through Dispatch:
// an exception goes to the installed application exception handler (the
// error form), an EAbort shows nothing, and nothing escapes into Qt's loop.
// While something paints, errors are queued and handled once the paint is
// over, never shown from inside it.

#include "platform/rtl/Exceptions.h"

#include <functional>

class TObject;

namespace ui {

// Runs fn; returns false when it raised (the error was handled or queued).
bool Dispatch(const std::function<void()> &fn, TObject *sender = nullptr) noexcept;
// As Dispatch, for code running inside a paint or a model's data(): errors
// are always queued.
bool DispatchPainting(const std::function<void()> &fn, TObject *sender = nullptr) noexcept;

// Marks a paint in progress for this scope (nestable).
class PaintScope {
public:
    PaintScope();
    ~PaintScope();
    PaintScope(const PaintScope &) = delete;
    PaintScope &operator=(const PaintScope &) = delete;
};
bool Painting();

// Hands an exception that a routine caught to the application's handler
// (the original's Application.HandleException / ShowException path).
void HandleException(const Exception &error, TObject *sender = nullptr);
// Handles the errors queued while painting; normally run from the event loop.
void FlushQueuedErrors();
int QueuedErrorCount();

} // namespace ui
