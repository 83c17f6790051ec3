// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The start-up baseline: a plain Qt window with the main window's widgets and nothing else.
// Two background pictures as plain pixmaps, six 34 x 34 picture buttons, the date, time, code
// and city labels, two line edits, the hidden slider and its label, and a 250 ms timer that
// writes the six date and time labels. No SVG, no other windows, no sound, no airport data.
// bench/xstart.sh runs it against meridel under Xvfb.
#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w(nullptr, Qt::Window | Qt::FramelessWindowHint);
    w.setFixedSize(400, 300);
    QFont f(QStringLiteral("Georgia"));
    f.setPixelSize(17);
    w.setFont(f);
    for (const QColor& c : {QColor(128, 128, 128), QColor(40, 90, 160)}) {
        QPixmap pic(400, 300);
        pic.fill(c);
        auto* l = new QLabel(&w);
        l->setPixmap(pic);
        l->setGeometry(0, 0, 400, 300);
    }
    for (int i = 0; i < 6; ++i) {
        QPixmap pic(34, 34);
        pic.fill(QColor(200, 180, 60 + 30 * i));
        auto* b = new QPushButton(&w);
        b->setIcon(QIcon(pic));
        b->setIconSize(QSize(34, 34));
        b->setGeometry(3 + 38 * i, 3, 34, 34);
    }
    std::vector<QLabel*> dates, times;
    for (int row = 0; row < 3; ++row) {
        const int y = 159 + row * 27;
        dates.push_back(new QLabel(&w));
        dates.back()->setGeometry(6, y, 96, 25);
        times.push_back(new QLabel(&w));
        times.back()->setGeometry(110, y, 82, 25);
        if (row == 0)
            (new QLabel(QStringLiteral("JFK"), &w))->setGeometry(203, y, 60, 25);
        else
            (new QLineEdit(QStringLiteral("LHR"), &w))->setGeometry(198, y, 60, 25);
        (new QLabel(QStringLiteral("London"), &w))->setGeometry(264, y, 128, 25);
    }
    auto* slider = new QSlider(Qt::Horizontal, &w);
    slider->setGeometry(6, 245, 308, 32);
    slider->hide();
    (new QLabel(QStringLiteral("0D0H"), &w))->hide();
    QTimer timer;
    const auto tick = [&] {
        const QDateTime now = QDateTime::currentDateTime();
        for (QLabel* l : dates)
            l->setText(now.toString(QStringLiteral("MM-dd-yyyy")));
        for (QLabel* l : times)
            l->setText(now.toString(QStringLiteral("h:mm AP")));
    };
    QObject::connect(&timer, &QTimer::timeout, tick);
    tick();
    timer.start(250);
    w.show();
    return QApplication::exec();
}
