#pragma once
// Driving real windows in tests as a user would: find controls by object name, type, click, and
// act on a modal dialog that runs its own event loop.

#include <QString>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>

namespace moz::test {

// The child control `name` of `window`; a missing control fails the test with its name.
template <typename T = QWidget>
T& Child(QObject& window, const QString& name) {
  T* child = window.findChild<T*>(name);
  if (!child) throw std::runtime_error("no control named " + name.toStdString());
  return *child;
}

// Focuses the text field, selects what it holds and types `text` over it.
void TypeInto(QWidget& window, const QString& field, const QString& text);
// Types `text` over what the field holds, as TypeInto does; an empty text deletes it all.
void TypeEntry(QWidget& window, const QString& field, const QString& text);
// The text a field holds.
QString TextOf(QWidget& window, const QString& field);
// The object name of the control that has the focus in `window`.
QString FocusOf(QWidget& window);
// Presses and releases `key` on the control that has the focus.
void PressKey(Qt::Key key);
// Clicks the button with the left mouse button, moving the focus to it as a click does.
void Click(QWidget& window, const QString& button);

// Turns the mouse wheel over `widget` by `angle` (120 a notch; y down and up, x sideways), the
// pointer `at` that place in it.
void Wheel(QWidget* widget, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF at = {10, 10});

// Presses Alt and `letter`, the access key of a caption such as "OK（&O)", from wherever the
// focus is, so it goes through the window's shortcuts as a user's key does.
void PressAccessKey(Qt::Key letter);

// Runs `act` on the next modal widget that opens (other than `current`, the one open now), from
// within its event loop. Gives up when `current` is gone, or after about five seconds.
void WhenModalOpens(std::function<void(QWidget&)> act, QWidget* current = nullptr);

// Lets posted events (resizes, moves, repaints) arrive.
void ProcessEvents();

}  // namespace moz::test
