#include "windows/HelpFrmUnit.h"

namespace HelpFrmUnit {

THelpFrm* HelpFrm = nullptr;

THelpFrm::THelpFrm(QWidget* parent) : QDialog(parent) {}

} // namespace HelpFrmUnit
