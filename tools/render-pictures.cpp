// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Build-time tool: renders SVG pictures to PNG files, so that the program can draw its main
// window without an SVG renderer at start.
//   render-pictures [--font FILE]... [--substitute FAMILY=FONT]... IN.svg WIDTHxHEIGHT OUT.png...
// Each picture fills its whole image. The fonts and substitutions are the ones the program
// itself registers, so that text in a picture comes out as it would at run time.
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "render-pictures: %s\n", qPrintable(message));
    return 1;
}

// True when some pixel is not fully transparent: a picture that drew nothing is an error.
bool DrewSomething(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    // Text needs a font database, and that needs a platform; no display is used. The platform
    // looks for a runtime folder, which a build may not have: a private one quiets it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (args.isEmpty())
            return Fail(option + QLatin1String(" needs a value"));
        const QString value = args.takeFirst();
        if (option == QLatin1String("--font")) {
            if (QFontDatabase::addApplicationFont(value) < 0)
                return Fail(QLatin1String("cannot load font ") + value);
        } else if (option == QLatin1String("--substitute") && value.contains(QLatin1Char('='))) {
            QFont::insertSubstitution(value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1));
        } else {
            return Fail(QLatin1String("unknown option ") + option);
        }
    }
    if (args.isEmpty() || args.size() % 3 != 0)
        return Fail(QStringLiteral("usage: render-pictures [--font FILE]... [--substitute FAMILY=FONT]... "
                                   "IN.svg WIDTHxHEIGHT OUT.png..."));

    for (qsizetype i = 0; i < args.size(); i += 3) {
        const QString& in = args[i];
        const QStringList wh = args[i + 1].split(QLatin1Char('x'));
        const QString& out = args[i + 2];
        bool okW = false, okH = false;
        const QSize size = wh.size() == 2 ? QSize(wh[0].toInt(&okW), wh[1].toInt(&okH)) : QSize();
        if (!okW || !okH || size.isEmpty())
            return Fail(QLatin1String("bad size ") + args[i + 1]);

        QSvgRenderer renderer(in);
        if (!renderer.isValid())
            return Fail(QLatin1String("cannot read ") + in);
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p);
        }
        if (!DrewSomething(img))
            return Fail(in + QLatin1String(" drew nothing"));
        if (!img.save(out, "PNG"))
            return Fail(QLatin1String("cannot write ") + out);
    }
    return 0;
}
