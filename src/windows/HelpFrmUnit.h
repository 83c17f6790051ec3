#pragma once

#include <QDialog>
#include <string>

namespace HelpFrmUnit {

class THelpFrm : public QDialog {
    Q_OBJECT
public:
    explicit THelpFrm(QWidget* parent = nullptr);
};

extern THelpFrm* HelpFrm;

} // namespace HelpFrmUnit

namespace HelpFrmUnit {
// The four version numbers of a program file put into the pattern's placeholders; empty when
// the file carries no version information. An empty file name means the program's own file.
void GetFileVersion(const std::string& fileName, const std::string& pattern, std::string& result);
} // namespace HelpFrmUnit
