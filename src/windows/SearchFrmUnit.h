// SPDX-License-Identifier: MIT
// The search window: finds an airport by any part of its code, city or country and hands the
// chosen code back in SelectedCode.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace SearchFrmUnit {

class TSearchFrm : public QDialog {
    Q_OBJECT
  public:
    explicit TSearchFrm(QWidget* parent = nullptr); // FormCreate
    ~TSearchFrm() override;                         // FormDestroy

    // The controls below are built on the first showing, so that a window most runs never open
    // costs no widgets at start-up; until then they are null. The handlers that read them build
    // them too. Tests that drive a control of a window never shown build them here first.
    void EnsureControls();
    void setVisible(bool visible) override;

    // Refills CityListBox from SearchText: at most 101 list lines, in table order, none selected.
    void FillCityList();

    void SearchFChange();
    void SearchFKeyUp(int key);
    void CityListBoxSelectionChange();
    void CityListBoxKeyUp(int key);
    void CityListBoxDblClick();
    void ExitBtnClick();
    void CancelBtnClick();

    QWidget* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* SearchF = nullptr;
    QListWidget* CityListBox = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* ExitBtn = nullptr;

  public slots:
    void reject() override; // Escape: Cancel

  protected:
    void showEvent(QShowEvent* event) override; // FormShow
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();

    bool filling_ = false; // the list is being refilled: its selection changes are not the user's
};

extern TSearchFrm* SearchFrm;

constexpr int kMaxListLines = 101;

} // namespace SearchFrmUnit

namespace SearchFrmUnit {
extern std::string SelectedCode; // the code chosen, empty when nothing was
extern std::string SearchText;
void ResetForTests(); // the module's state as at program start
} // namespace SearchFrmUnit
