// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The search window: finds an airport by any part of its code, city or country and hands the
// chosen code back in SelectedCode.
#pragma once

#include "windows/WindowParts.h"

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace SearchFrmUnit {

// The window's controls, built on first use (WindowParts::BuiltOnFirstUse).
struct SearchControls {
    QWidget* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* SearchF = nullptr;
    QListWidget* CityListBox = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* ExitBtn = nullptr;
};

class TSearchFrm : public WindowParts::BuiltOnFirstUse<SearchControls> {
    Q_OBJECT
  public:
    explicit TSearchFrm(QWidget* parent = nullptr); // FormCreate
    ~TSearchFrm() override;                         // FormDestroy

    // Refills CityListBox from SearchText: at most 101 list lines, in table order, none selected.
    void FillCityList();

    void SearchFChange();
    void SearchFKeyUp(int key);
    void CityListBoxSelectionChange();
    void CityListBoxKeyUp(int key);
    void CityListBoxDblClick();
    void ExitBtnClick();
    void CancelBtnClick();

  public slots:
    void reject() override; // Escape: Cancel

  protected:
    void showEvent(QShowEvent* event) override; // FormShow
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SearchControls BuildControls() override;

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
