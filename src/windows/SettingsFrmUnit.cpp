#include "windows/SettingsFrmUnit.h"

namespace SettingsFrmUnit {

TSettingsFrm* SettingsFrm = nullptr;

TSettingsFrm::TSettingsFrm(QWidget* parent) : QDialog(parent) {}

} // namespace SettingsFrmUnit
