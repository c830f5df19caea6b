/*
 * Input goes through QTest and real focus so that widgets react as they would to a user.
 * WhenModalOpens polls on timers, so its action runs inside the modal dialog's own event loop.
 */
#include "support/window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <memory>

namespace moz::test {

namespace {

constexpr int kPollMs = 10;
constexpr int kPollLimit = 500;

// Re-arms itself every kPollMs, up to kPollLimit times (about five seconds), until an active modal
// other than current appears.
void PollForModal(std::shared_ptr<std::function<void(QWidget&)>> act, QPointer<QWidget> current, bool had_current,
                  int tries_left) {
  // A wait for something to open over a dialog ends with that dialog.
  if (had_current && !current) return;
  QWidget* modal = QApplication::activeModalWidget();
  // The dialog that is current is skipped, so the action waits for one opened over it.
  if (modal && modal != current) {
    (*act)(*modal);
    return;
  }
  if (tries_left == 0) return;
  QTimer::singleShot(kPollMs, [=] { PollForModal(act, current, had_current, tries_left - 1); });
}

}  // namespace

void TypeInto(QWidget& window, const QString& field, const QString& text) {
  auto& edit = Child<QLineEdit>(window, field);
  // Focusing with a mouse reason moves the focus as a click would, and selectAll makes the typed
  // text replace the old text.
  edit.setFocus(Qt::MouseFocusReason);
  edit.selectAll();
  QTest::keyClicks(&edit, text);
}

void TypeEntry(QWidget& window, const QString& field, const QString& text) {
  TypeInto(window, field, text);
  // Typing an empty string leaves the selection in place, so a Backspace deletes it.
  if (text.isEmpty()) QTest::keyClick(&Child<QLineEdit>(window, field), Qt::Key_Backspace);
}

QString TextOf(QWidget& window, const QString& field) { return Child<QLineEdit>(window, field).text(); }

QString FocusOf(QWidget& window) { return window.focusWidget() ? window.focusWidget()->objectName() : QString(); }

void PressKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

void Click(QWidget& window, const QString& button) {
  QTest::mouseClick(&Child<QAbstractButton>(window, button), Qt::LeftButton);
}

void PressAccessKey(Qt::Key letter) { QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier); }

void WhenModalOpens(std::function<void(QWidget&)> act, QWidget* current) {
  // The action is shared, so every copy of the timer lambda refers to the same function.
  auto shared = std::make_shared<std::function<void(QWidget&)>>(std::move(act));
  // The QPointer becomes null if current is destroyed, and had_current tells that case apart from
  // a call made without current.
  QTimer::singleShot(0, [shared, guard = QPointer<QWidget>(current), had_current = current != nullptr] {
    PollForModal(shared, guard, had_current, kPollLimit);
  });
}

void Wheel(QWidget* widget, QPoint angle, Qt::KeyboardModifiers modifiers, QPointF at) {
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

void ProcessEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace moz::test
