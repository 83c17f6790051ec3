// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Pieces the search, settings and help windows share: their pictures, font and colours, and
// Enter acted on when it is released.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QAbstractButton;
class QPushButton;
class QSvgRenderer;

namespace WindowParts {

// The pictures and the user's guide live in a resource file of the static UI library; a static
// library's resources have to be registered by hand before the first use.
void InitResources();

QFont GeorgiaFont(int pixelSize = 17);
QFont ArialFont(int pixelSize);

// Tool-window frame with a title and a close box.
Qt::WindowFlags ToolWindowFlags();

// What every secondary window starts with: its resources, its name, a tool-window frame (plus
// any extra hints) with its title, the Georgia font and black text. The size is each window's own.
void SetUpWindow(QWidget* window, const char* objectName, const QString& title, Qt::WindowFlags extraFlags = {},
                 int fontPixelSize = 17);

// Whether the window system tells a program where its windows are. Wayland does not (Qt then
// reports 0,0 for every window).
bool WindowSystemTellsPositions();
// Stores a window's place in its two settings where the window system tells it; elsewhere the
// settings keep the place they were read with.
void StorePosition(const QWidget* window, std::int32_t& left, std::int32_t& top);

// The colour of the code fields (red 107, green 147, blue 204).
QColor FieldColour();
// All text of a window and its controls in black.
void SetBlackText(QWidget* window);
// Fills a control's background with a colour (edit fields, lists and radio buttons alike).
void SetBackground(QWidget* widget, const QColor& colour);

// An SVG picture stretched over its rectangle; it lies under the controls and takes no input.
class Picture : public QWidget {
  public:
    Picture(const QString& resource, QWidget* parent);
    bool isValid() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSvgRenderer* Renderer() const;

    QString resource_;
    mutable QSvgRenderer* renderer_ = nullptr; // parsed on first use: most windows start hidden
};

// A push button that is clicked when Enter is released on it. The press is swallowed so that the
// release cannot land in the window below once this one has closed (where an airport code field
// would take it for "open the search window").
void ClickOnEnterRelease(QAbstractButton* button);

// Lets a control see only the key releases whose press it saw. A window opened by a key press
// (Alt+S in the main window) would otherwise take that key's release as typed into its field.
// Install it after the control's other event filters, so that it sees the events first.
void IgnoreStrayReleases(QWidget* widget);

// The windows' Cancel and OK buttons: the standard picture, caption, object name and accessible
// name, at their place. Neither is a default button (Enter in a window's field has a job of its
// own there), and Enter acts on release (ClickOnEnterRelease).
// A secondary window created at start-up that builds its controls on its first showing, so a
// window most runs never open costs no widgets at start. Until then its controls are null; the
// handlers that read them call EnsureControls first, and so may tests of a window never shown.
class BuiltOnFirstShowing : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;
    void EnsureControls();
    // Builds before the base class shows the window, so the controls come up with it.
    void setVisible(bool visible) override;

  protected:
    virtual void BuildControls() = 0; // once

  private:
    bool built_ = false;
};

enum class DialogButton { Cancel, OK };
QPushButton* MakeDialogButton(QWidget* window, DialogButton kind, const QRect& geometry);

// Enter (Return or the keypad's Enter).
bool IsEnterKey(int key);

// For our own windows (flight times): moves the window to its stored place when some 64 x 32
// pixels of it are then on a screen; a place off every screen (a screen since removed, a hand-
// edited value), or none, centres it on its parent's screen instead. The specified windows keep
// their stored places as they are.
void MoveOntoAScreen(QWidget* window, std::optional<QPoint> stored);

} // namespace WindowParts
