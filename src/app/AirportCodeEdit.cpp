/*
 * Passes key releases and focus loss on as signals, each sent only after QLineEdit has handled the
 * event itself.
 */
#include "app/AirportCodeEdit.h"

#include <QKeyEvent>

namespace MeridelFrmUnit {

int VirtualKey(const QKeyEvent* event) {
    (void)event;
    return 0; // filled in with the main window
}

AirportCodeEdit::AirportCodeEdit(QWidget* parent) : QLineEdit(parent) {}

void AirportCodeEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    // A held key can produce repeated release events; skipping them leaves one signal for the real
    // release.
    if (!event->isAutoRepeat())
        emit keyUp(event->modifiers(), VirtualKey(event));
}

void AirportCodeEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

} // namespace MeridelFrmUnit
