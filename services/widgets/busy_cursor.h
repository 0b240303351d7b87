// The application's busy cursor for work the window does on its own thread,
// and the plain cursor for a question asked meanwhile. Both nest.
#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace glyphtide {

class TCursorOverride {
 public:
  explicit TCursorOverride(Qt::CursorShape aShape) { QGuiApplication::setOverrideCursor(QCursor(aShape)); }
  ~TCursorOverride() { QGuiApplication::restoreOverrideCursor(); }
  TCursorOverride(const TCursorOverride&) = delete;
  TCursorOverride& operator=(const TCursorOverride&) = delete;
};

// The wait cursor while it lives.
class TBusyCursor : public TCursorOverride {
 public:
  TBusyCursor() : TCursorOverride(Qt::WaitCursor) {}
};

// The arrow while a question waits for the user, also inside busy work.
class TQuestionCursor : public TCursorOverride {
 public:
  TQuestionCursor() : TCursorOverride(Qt::ArrowCursor) {}
};

// The shape of the application's cursor now: the override's, else the arrow.
inline Qt::CursorShape ApplicationCursorShape() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

}  // namespace glyphtide
