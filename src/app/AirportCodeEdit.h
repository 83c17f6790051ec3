// An airport code field: a flat edit field that reports key releases (with the Windows
// virtual-key code the code-entry table speaks) and the loss of focus.
#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace MeridelFrmUnit {

// The Windows virtual-key code of a Qt key event: letters and digits by key (not by the
// character typed), keypad digits not as digits, US-layout punctuation as 186..192, 219..223;
// 0 for a key without one.
int VirtualKey(const QKeyEvent* event);

class AirportCodeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AirportCodeEdit(QWidget* parent = nullptr);

signals:
    void keyUp(Qt::KeyboardModifiers modifiers, int virtualKey);
    void focusLost();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace MeridelFrmUnit
