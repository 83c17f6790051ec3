// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Pieces the secondary windows share, and the main window where it draws the same things: their
// pictures, fonts, colours, labels and code fields, controls built on first use, and Enter acted on
// when it is released.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QSvgRenderer;

namespace MeridelFrmUnit {
class AirportCodeEdit;
}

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

// A label at its place with its object name and text, aligned to the top left unless told.
template <class Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new Label(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(alignment);
    return label;
}

// A city's name in one line. A name wider than its place is drawn smaller, down to the smallest
// size, on the line's baseline, and only a name that still does not fit is cut, with an ellipsis
// (the hint holds the whole line). The label's text stays the name.
class CityNameLabel : public QLabel {
  public:
    using QLabel::QLabel;
    static constexpr int kSmallestPixels = 12;
    void SetSmallestPixels(int pixels) { smallestPixels_ = pixels; }
    // What is drawn: the font, and the text in it.
    QFont ShownFont() const;
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int smallestPixels_ = kSmallestPixels;
};

// An edit field at its place, filled with the field colour: its object name, the text it shows
// while empty, and its name for a screen reader.
QLineEdit* MakeEditField(QWidget* parent, const char* name, const QString& placeholder, const QString& accessible,
                         const QRect& place);

// An airport code field at its place: flat, with the code fields' hint. Its colour is the
// caller's (FieldColour, filled to the edge in the secondary windows).
MeridelFrmUnit::AirportCodeEdit* MakeCodeField(QWidget* parent, const char* name, const QRect& place);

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

// A window's background picture over `place`, under its controls; named "Image1", as the windows
// have always called it.
Picture* MakeBackground(QWidget* window, const QString& resource, const QRect& place);

// A push button that is clicked when Enter is released on it. The press is swallowed so that the
// release cannot land in the window below once this one has closed (where an airport code field
// would take it for "open the search window").
void ClickOnEnterRelease(QAbstractButton* button);

// Lets a control see only the key releases whose press it saw. A window opened by a key press
// (Alt+S in the main window) would otherwise take that key's release as typed into its field.
// Install it after the control's other event filters, so that it sees the events first.
void IgnoreStrayReleases(QWidget* widget);

// A secondary window whose controls are built the first time they are needed: on its first
// showing, or when a handler or a test reaches for them through Controls(). Until then it is an
// empty window, so one that most runs never open costs no widgets at start. The controls live in
// one struct of the window's own, so none of them can be reached before it is built.
template <class ControlSet> class BuiltOnFirstUse : public QDialog {
  public:
    using QDialog::QDialog;
    ControlSet& Controls() {
        if (!controls_)
            controls_ = std::make_unique<ControlSet>(BuildControls());
        return *controls_;
    }
    // Builds before the base class shows the window, so the controls come up with it.
    void setVisible(bool visible) override {
        if (visible)
            Controls();
        QDialog::setVisible(visible);
    }

  protected:
    // Once. It runs before Controls() has anything to give, so nothing it calls may ask for them.
    virtual ControlSet BuildControls() = 0;
    // For what may reach a window never shown without needing its controls (a resize).
    bool ControlsBuilt() const { return controls_ != nullptr; }

  private:
    std::unique_ptr<ControlSet> controls_;
};

// The windows' Cancel and OK buttons: the standard picture, caption, object name and accessible
// name, at their place. Neither is a default button (Enter in a window's field has a job of its
// own there), and Enter acts on release (ClickOnEnterRelease).
enum class DialogButton { Cancel, OK };
QPushButton* MakeDialogButton(QWidget* window, DialogButton kind, const QRect& geometry);

// Enter (Return or the keypad's Enter).
bool IsEnterKey(int key);

// For our own windows (flight times, day planner): moves the window to its stored place when some
// 64 x 32 pixels of it are then on a screen; a place off every screen (a screen since removed, a
// hand-edited value, any 32-bit number), or none, centres it on its parent's screen instead, so a
// modal window never opens where no one can reach it, and the place stored back is on a screen.
void MoveOntoAScreen(QWidget* window, std::optional<QPoint> stored);
// The specified windows keep their stored places as they are, on a screen or not; only a number
// beyond what Qt's sums (left + width) can hold is brought within them.
void MoveAsStored(QWidget* window, QPoint stored);

} // namespace WindowParts
