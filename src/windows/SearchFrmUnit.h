#pragma once

#include <QDialog>
#include <string>

namespace SearchFrmUnit {

class TSearchFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSearchFrm(QWidget* parent = nullptr);
};

extern TSearchFrm* SearchFrm;

} // namespace SearchFrmUnit

namespace SearchFrmUnit {
extern std::string SelectedCode; // the code chosen, empty when nothing was
extern std::string SearchText;
} // namespace SearchFrmUnit
