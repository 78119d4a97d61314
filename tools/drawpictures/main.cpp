// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// drawpictures: draws the window pictures, the About picture and the application icon of
// Quenbry with QPainter, so anyone can change and redraw them.
//
//   drawpictures OUTPUT_FOLDER [--preview PREVIEW_FOLDER]
//
// The controls' places come from the forms in src/ui, the icon from resources/quenbry.svg, both
// of the checkout the tool was built from. Run it with QT_QPA_PLATFORM=offscreen. Fonts: DejaVu
// Sans and DejaVu Sans Bold from Debian's fonts-dejavu-core.

#include <cstdio>

#include <QBuffer>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include "appicon.h"
#include "forms.h"
#include "painthelpers.h"
#include "pictures.h"
#include "preview.h"

using namespace Qt::StringLiterals;

namespace {

// The pictures are committed, so they must not change with whatever fonts a machine happens
// to have: load the two faces by file and refuse to draw with a substitute.
bool LoadFonts()
{
    const QString folder = u"/usr/share/fonts/truetype/dejavu/"_s;
    for (const QString &file : {u"DejaVuSans.ttf"_s, u"DejaVuSans-Bold.ttf"_s}) {
        if (QFontDatabase::addApplicationFont(folder + file) < 0) {
            std::fprintf(stderr, "drawpictures: cannot load %s (install fonts-dejavu-core)\n",
                         qPrintable(folder + file));
            return false;
        }
    }
    for (const bool bold : {false, true}) {
        const QFontInfo info(SansFont(12, bold));
        if (info.family() != u"DejaVu Sans"_s || info.bold() != bold) {
            std::fprintf(stderr, "drawpictures: DejaVu Sans was replaced by %s\n",
                         qPrintable(info.family()));
            return false;
        }
    }
    return true;
}

// The list's stand-in pictures (for a frame still to come, and for one that could not be
// grabbed), each rendered from its drawing at the drawing's own size (the list's cell), so the
// cell shows it pixel for pixel; the PNG takes the drawing's name.
bool AddNoPicture(TPictureSet &set, const QString &path, QString *error)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        *error = u"%1 is not an SVG drawing Qt can render"_s.arg(path);
        return false;
    }
    QImage image(renderer.defaultSize() * DrawingScale(), QImage::Format_RGB32);
    image.setDevicePixelRatio(DrawingScale());
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    const QString name = QFileInfo(path).completeBaseName() + u".png"_s;
    set.Shown.insert(name, image);
    set.Files.insert(name, bytes);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Draws Quenbry's window pictures and icon."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"output"_s, u"Folder that receives the pictures."_s);
    const QCommandLineOption previewOption(
        u"preview"_s, u"Also compose mock-ups of the windows into <folder>."_s, u"folder"_s);
    parser.addOption(previewOption);
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    if (!LoadFonts())
        return 1;

    const QString checkout = QStringLiteral(QUENBRY_SOURCE_DIR);
    QString error;
    TForms forms;
    TAppIcon icon;
    if (!LoadForms(checkout + u"/src/ui"_s, &forms, &error)
        || !icon.Load(checkout + u"/resources/quenbry.svg"_s, &error)) {
        std::fprintf(stderr, "drawpictures: %s\n", qPrintable(error));
        return 1;
    }

    // Each picture twice from the same drawing: for 96-dpi screens, and at twice the density
    // as "name@2x.ext" for screens at 150 % and 200 %, which the program loads with a device
    // pixel ratio of 2.
    TPictureSet set;
    for (const int scale : {1, 2}) {
        SetDrawingScale(scale);
        TPictureSet drawn = DrawAllPictures(forms, icon);
        if (!AddNoPicture(drawn, checkout + u"/resources/nopicture.svg"_s, &error)
            || !AddNoPicture(drawn, checkout + u"/resources/pending.svg"_s, &error)) {
            std::fprintf(stderr, "drawpictures: %s\n", qPrintable(error));
            return 1;
        }
        if (scale == 1) {
            set = drawn;
            continue;
        }
        const QString suffix = u"@%1x"_s.arg(scale);
        for (auto it = drawn.Files.cbegin(); it != drawn.Files.cend(); ++it) {
            const QFileInfo name(it.key());
            set.Files.insert(name.completeBaseName() + suffix + u"."_s + name.suffix(), it.value());
        }
    }
    SetDrawingScale(1);
    if (!SavePictures(set, parser.positionalArguments().constFirst(), &error)) {
        std::fprintf(stderr, "drawpictures: %s\n", qPrintable(error));
        return 1;
    }
    if (parser.isSet(previewOption)
        && !WritePreviews(set, forms, parser.value(previewOption), &error)) {
        std::fprintf(stderr, "drawpictures: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
