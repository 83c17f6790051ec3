#pragma once

#include <QDialog>
#include <string>

namespace SettingsFrmUnit {

class TSettingsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsFrm(QWidget* parent = nullptr);
};

extern TSettingsFrm* SettingsFrm;

} // namespace SettingsFrmUnit

namespace SettingsFrmUnit {
extern int SettingsIndex;
extern std::string SettingsTyped;
} // namespace SettingsFrmUnit
