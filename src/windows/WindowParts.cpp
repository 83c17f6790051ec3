// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "windows/WindowParts.h"

#include "shared/AirportCodeEdit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdint>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterWindowResources() { Q_INIT_RESOURCE(windows); }

namespace WindowParts {

void InitResources() {
    // A function-local static is initialised once, so the registration runs on the first call and
    // later calls only pass over it; the comma expression merely gives it a value to hold.
    static const bool done = (RegisterWindowResources(), true);
    (void)done;
}

QFont GeorgiaFont(int pixelSize) {
    QFont font(QStringLiteral("Georgia"));
    // Sized in pixels, not points, so text keeps its fit in the fixed rectangles, and pixelSize()
    // returns a real number for CityNameLabel::ShownFont to count down from (it is -1 for a font
    // set in points).
    font.setPixelSize(pixelSize);
    return font;
}

QFont ArialFont(int pixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}

Qt::WindowFlags ToolWindowFlags() {
    // CustomizeWindowHint turns the default title bar hints off, so only those named here are
    // asked for, with no minimise or maximise button among them.
    return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
}

void SetUpWindow(QWidget* window, const char* objectName, const QString& title, Qt::WindowFlags extraFlags,
                 int fontPixelSize) {
    InitResources();
    window->setObjectName(QString::fromLatin1(objectName));
    // Call this before the window is shown: setWindowFlags hides a visible widget.
    window->setWindowFlags(ToolWindowFlags() | extraFlags);
    window->setWindowTitle(title);
    window->setFont(GeorgiaFont(fontPixelSize));
    SetBlackText(window);
}

// Matched by prefix, so that platform names such as "wayland-egl" count too.
bool WindowSystemTellsPositions() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void StorePosition(const QWidget* window, std::int32_t& left, std::int32_t& top) {
    if (!WindowSystemTellsPositions())
        return;
    left = window->x();
    top = window->y();
}

QFont CityNameLabel::ShownFont() const {
    QFont f = font();
    const int room = contentsRect().width();
    // Goes down a pixel at a time while the text is too wide. From 17 with a smallest size of 12,
    // the last pass has px = 13 and sets 12 without measuring it, so the text may still be too
    // wide there; ShownText then cuts it.
    for (int px = f.pixelSize(); px > smallestPixels_ && QFontMetrics(f).horizontalAdvance(text()) > room; --px)
        f.setPixelSize(px - 1);
    return f;
}

QString CityNameLabel::ShownText() const {
    // elidedText gives the text back unchanged when it fits, which is what paintEvent's comparison
    // relies on.
    return QFontMetrics(ShownFont()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void CityNameLabel::paintEvent(QPaintEvent* event) {
    const QFont shown = ShownFont();
    // Neither shrunk nor cut: QLabel draws it, alignment included. The drawing below starts at the
    // left and top edges instead.
    if (shown == font() && ShownText() == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setFont(shown);
    p.setPen(palette().color(foregroundRole()));
    const QRect r = contentsRect();
    // The ascent is that of the label's full-size font, not of the smaller one drawn, so a
    // shrunken name keeps the baseline it would have had.
    p.drawText(QPoint(r.left(), r.top() + fontMetrics().ascent()), ShownText());
}

QColor FieldColour() { return QColor(107, 147, 204); }

void SetBlackText(QWidget* window) {
    QPalette palette = window->palette();
    // Without a colour group, setColor sets the role for the active, inactive and disabled states
    // alike, so disabled controls get black text too.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::black);
    window->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Edit fields and lists fill themselves with Base, plain widgets with Window, and the latter
    // only when autoFillBackground is on; hence both roles and the flag.
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLineEdit* MakeEditField(QWidget* parent, const char* name, const QString& placeholder, const QString& accessible,
                         const QRect& place) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(place);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(accessible);
    SetBackground(edit, FieldColour());
    return edit;
}

MeridelFrmUnit::AirportCodeEdit* MakeCodeField(QWidget* parent, const char* name, const QRect& place) {
    auto* field = new MeridelFrmUnit::AirportCodeEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(place);
    field->setFrame(false);
    field->setToolTip(QStringLiteral("Airport Code(f1/help)"));
    return field;
}

Picture::Picture(const QString& resource, QWidget* parent) : QWidget(parent), resource_(resource) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// The renderer is a child of the picture and is deleted with it. Asking isValid() also parses the
// file, not only painting.
QSvgRenderer* Picture::Renderer() const {
    if (!renderer_)
        renderer_ = new QSvgRenderer(resource_, const_cast<Picture*>(this));
    return renderer_;
}

bool Picture::isValid() const { return Renderer()->isValid(); }

void Picture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Renderer()->render(&painter, QRectF(rect()));
}

Picture* MakeBackground(QWidget* window, const QString& resource, const QRect& place) {
    auto* picture = new Picture(resource, window);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(place);
    // Puts the picture at the bottom of its siblings, so controls made earlier stay above it as
    // well as those made later.
    picture->lower();
    return picture;
}

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

namespace {

class EnterReleaseClicker : public QObject {
  public:
    explicit EnterReleaseClicker(QAbstractButton* button) : QObject(button), button_(button) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter with Alt or Ctrl goes on to the button untouched. Shift and the keypad modifier
        // are not tested, so the keypad's Enter works.
        if (!IsEnterKey(key->key()) || (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
            return false;
        // A held key sends auto-repeat releases; only the real one clicks, so holding Enter clicks
        // once.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() && button_->isEnabled())
            button_->click();
        // Swallows the press and repeats as well, and Enter on a disabled button. Nothing after
        // click() touches a member, as its handler may close the window.
        return true;
    }

  private:
    QAbstractButton* button_;
};

// Keeps the set of keys pressed in the widget and lets a release through only if its key is there.
// After Alt+S opened the window, the release of S finds the set empty and is swallowed; an S typed
// later is inserted on press, so its release passes.
class StrayReleaseFilter : public QObject {
  public:
    explicit StrayReleaseFilter(QWidget* widget) : QObject(widget), widget_(widget) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != widget_)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: pressed_.insert(static_cast<QKeyEvent*>(event)->key()); return false;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The key is still held, so it stays in the set until its real release.
            if (key->isAutoRepeat())
                return false;
            return !pressed_.remove(key->key());
        }
        case QEvent::FocusOut:
        // Keys held now may be released elsewhere; left in the set, they would let a later stray
        // release pass.
        case QEvent::Hide: pressed_.clear(); return false;
        default: return false;
        }
    }

  private:
    QWidget* widget_;
    QSet<int> pressed_;
};

} // namespace

// Qt calls the filter installed last first, hence the order asked for in the header. The widget
// owns the filter.
void IgnoreStrayReleases(QWidget* widget) { widget->installEventFilter(new StrayReleaseFilter(widget)); }

void ClickOnEnterRelease(QAbstractButton* button) { button->installEventFilter(new EnterReleaseClicker(button)); }

QPushButton* MakeDialogButton(QWidget* window, DialogButton kind, const QRect& geometry) {
    const bool ok = kind == DialogButton::OK;
    // Reading the style's icon files makes Qt probe them with every image format plugin; the
    // windows build their buttons on first showing, so that waits until one opens.
    auto* button =
        new QPushButton(window->style()->standardIcon(ok ? QStyle::SP_DialogOkButton : QStyle::SP_DialogCancelButton),
                        ok ? QStringLiteral("&OK") : QStringLiteral("&Cancel"), window);
    button->setObjectName(ok ? QStringLiteral("ExitBtn") : QStringLiteral("CancelBtn"));
    button->setGeometry(geometry);
    button->setAccessibleName(ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field would
    // then click it.
    button->setAutoDefault(false);
    button->setDefault(false);
    ClickOnEnterRelease(button);
    return button;
}

namespace {

// How much of [start, start + length) lies in [areaStart, areaStart + areaLength): in 64 bits, as a
// stored place may be any 32-bit number, where QRect's own sums overflow.
std::int64_t Overlap(std::int64_t start, std::int64_t length, std::int64_t areaStart, std::int64_t areaLength) {
    // Negative where there is a gap: a start of 2000 against an area of 0 to 1920 gives -80.
    return std::min(start + length, areaStart + areaLength) - std::max(start, areaStart);
}

} // namespace

void MoveAsStored(QWidget* window, QPoint stored) {
    // 16,777,216 either way, which leaves ample room in an int for adding a width or height.
    constexpr int kFarthest = 1 << 24;
    window->move(std::clamp(stored.x(), -kFarthest, kFarthest), std::clamp(stored.y(), -kFarthest, kFarthest));
}

void MoveOntoAScreen(QWidget* window, std::optional<QPoint> stored) {
    const QSize size = window->frameGeometry().size();
    if (stored) {
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            // A window smaller than 64 x 32 has to lie wholly inside. On a screen 1920 wide, a
            // 300-wide window at x = 1900 shows 20 pixels and is refused; at 1856 it shows 64 and
            // passes. Each screen is judged alone, so parts on two screens do not add up.
            if (Overlap(stored->x(), size.width(), area.x(), area.width()) >= std::min(64, size.width()) &&
                Overlap(stored->y(), size.height(), area.y(), area.height()) >= std::min(32, size.height())) {
                window->move(*stored); // within a window's size of a screen: Qt's sums stay in range
                return;
            }
        }
    }
    const QWidget* parent = window->parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        // Nothing to judge by: the stored place.
        MoveAsStored(window, stored.value_or(QPoint(100, 100)));
        return;
    }
    const QRect area = screen->availableGeometry();
    // 800 x 600 in an area of 1920 x 1040 at 0,0 goes to 560,220. For a window larger than the
    // area, max(0, ...) keeps its top left corner, and so its title bar, on the screen.
    window->move(area.left() + std::max(0, (area.width() - size.width()) / 2),
                 area.top() + std::max(0, (area.height() - size.height()) / 2));
}

} // namespace WindowParts
