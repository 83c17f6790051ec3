// The main window: three live clocks, the code fields, the time shifter, window behaviour.
#pragma once

#include "platform.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <string>

namespace MeridelFrmUnit {

class TMeridelFrm;
extern TMeridelFrm* MeridelFrm;

extern std::string LocalCode;
extern int LocalIndex;
extern double LocalOffset;
extern int City1Index, City2Index;
extern std::string City1Typed, City2Typed;
extern bool ShiftMode;

// The code-entry routine shared by every airport code field (the settings window's too).
// vk is the Windows virtual-key code of the released key (see VirtualKey).
void ApcKeyUp(QWidget* owner, QLineEdit* field, QLabel* label, int& index, std::string& typed,
              Qt::KeyboardModifiers shift, int vk);

void SetLocalAirport(const std::string& code, double offsetHours);

// Shows a window modally, then hides it and shows the owner again, brought to the front.
void ShowModalThenReturn(QDialog* dialog, QWidget* owner);

} // namespace MeridelFrmUnit
