// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The main window's pictures: its buttons, its background and the program's icon, drawn from the
// PNGs rendered at build time from data/pictures (tools/render-pictures), so the start needs no SVG
// renderer.
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>

namespace MeridelFrmUnit {

// The program's icon, in every size the window system may want.
QIcon ProgramIcon();

// A button that is all picture: it fills the button, at whatever size the focus cue gives it.
class PictureButton : public QAbstractButton {
  public:
    static constexpr int kSide = 34; // the buttons' size; the focus cue takes 2 pixels off
    PictureButton(const QString& picture, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;

  private:
    QString picture_;
    QImage image_;
};

// One of the two background pictures, drawn at the screen's pixel density; the grey one is
// the coloured picture drained of colour.
class BackgroundImage : public QWidget {
  public:
    BackgroundImage(bool grey, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool grey_;
    QImage image_;
};

} // namespace MeridelFrmUnit
