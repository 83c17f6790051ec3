// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The help window: the program's name and version and the user's guide.
#pragma once

#include "windows/WindowParts.h"

#include <QDialog>
#include <QStringList>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace HelpFrmUnit {

// The window's controls, built on first use (WindowParts::BuiltOnFirstUse).
struct HelpControls {
    QWidget* Image1 = nullptr;
    QLabel* VersionInfo = nullptr;
    QPlainTextEdit* HelpTextM = nullptr;
    QPushButton* ExitBtn = nullptr;
};

class THelpFrm : public WindowParts::BuiltOnFirstUse<HelpControls> {
    Q_OBJECT
  public:
    explicit THelpFrm(QWidget* parent = nullptr); // FormCreate
    ~THelpFrm() override;                         // FormDestroy

    void ExitBtnClick();
    void HelpTextMKeyUp(int key);

  public slots:
    void reject() override; // Escape and the close box: as OK

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    HelpControls BuildControls() override;

    bool shownBefore_ = false;
    bool guideFilled_ = false;
};

extern THelpFrm* HelpFrm;

// The user's guide as the memo shows it, one entry a line.
QStringList GuideLines();
// The text after the version in VersionInfo.
extern const char* const kClosingNotice;

// The four version numbers of a program file put into the pattern's placeholders; empty when the
// file carries no version we can read. An empty file name means the program's own file, whose
// version is the build's; no other file's is known.
void GetFileVersion(const std::string& fileName, const std::string& pattern, std::string& result);

} // namespace HelpFrmUnit
