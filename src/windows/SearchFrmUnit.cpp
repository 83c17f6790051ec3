#include "windows/SearchFrmUnit.h"

namespace SearchFrmUnit {

TSearchFrm* SearchFrm = nullptr;

TSearchFrm::TSearchFrm(QWidget* parent) : QDialog(parent) {}

} // namespace SearchFrmUnit
