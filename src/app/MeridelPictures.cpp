// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "app/MeridelPictures.h"

#include "windows/WindowParts.h"

#include <QIconEngine>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace MeridelFrmUnit {

namespace {

// Read as PNG and nothing else: left to guess, the reader would load every image format plugin
// (the SVG one among them) to ask each whether it knows the file.
QImage ReadPng(const QString& file) {
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The main window's pictures, rendered to PNG at build time (1x, and @2x for dense screens):
// drawing them needs no SVG renderer at start. The 2x one serves every density above 1, and a
// density that is neither gets it smoothly scaled to its own pixels.
QImage PictureFor(const QString& name, QSize logical, qreal dpr) {
    QImage img = ReadPng(QStringLiteral(":/pictures/%1%2.png").arg(name, dpr > 1 ? QStringLiteral("@2x") : QString()));
    const QSize pixels = (QSizeF(logical) * dpr).toSize();
    if (!img.isNull() && img.size() != pixels)
        img = img.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    img.setDevicePixelRatio(dpr);
    return img;
}

// The program's icon, rendered at these sizes at build time. Each size is read when asked for and
// not kept: the window system copies what it takes, and the stock engine would hold every size
// (some 350 kB) for the life of the program, reading them through the guessing reader besides.
constexpr std::array kIconSides{16, 24, 32, 48, 64, 128, 256};
// The sizes the window system is offered. X copies every offered size into a window property
// as the window maps (the two largest alone are some 320 kB through the display connection, about
// 18 ms of start-up); launchers and task switchers take the large icon from the installed theme.
constexpr int kLargestOfferedSide = 64;

// Every mode looks the same: this icon only ever marks a window.
class ProgramIconEngine : public QIconEngine {
  public:
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The smallest rendering that is big enough, else the biggest.
        const int wanted = std::max(size.width(), size.height());
        const auto it = std::find_if(kIconSides.begin(), kIconSides.end(), [wanted](int s) { return s >= wanted; });
        const int side = it != kIconSides.end() ? *it : kIconSides.back();
        QImage img = ReadPng(QStringLiteral(":/pictures/icon-%1.png").arg(side));
        if (!img.isNull() && img.size() != size)
            img = img.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(std::move(img));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap((QSizeF(rect.size()) * dpr).toSize(), mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : kIconSides)
            if (side <= kLargestOfferedSide)
                sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("MeridelProgramIcon"); }
};

} // namespace

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }

PictureButton::PictureButton(const QString& picture, QWidget* parent) : QAbstractButton(parent), picture_(picture) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

// Enter presses the focused button, as on a native button row.
void PictureButton::keyPressEvent(QKeyEvent* e) {
    if (WindowParts::IsEnterKey(e->key()) && !e->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void PictureButton::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    if (image_.isNull() || image_.devicePixelRatio() != dpr)
        image_ = PictureFor(picture_, QSize(kSide, kSide), dpr);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform); // 2 pixels smaller while focused
    p.drawImage(QRectF(rect()), image_);
    if (isDown())
        p.fillRect(rect(), QColor(0, 0, 0, 70));
    else if (underMouse())
        p.fillRect(rect(), QColor(255, 255, 255, 28));
}

BackgroundImage::BackgroundImage(bool grey, QWidget* parent) : QWidget(parent), grey_(grey) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackgroundImage::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    if (image_.isNull() || image_.devicePixelRatio() != dpr) {
        image_ = PictureFor(QStringLiteral("background"), QSize(400, 300), dpr);
        if (grey_) {
            // Premultiplied first: a see-through pixel drains to the grey it shows.
            image_ =
                image_.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_Grayscale8);
        }
    }
    QPainter p(this);
    p.fillRect(rect(), grey_ ? QColor(128, 128, 128) : QColor(201, 225, 246));
    p.drawImage(QPointF(0, 0), image_);
}

} // namespace MeridelFrmUnit
