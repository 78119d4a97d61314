// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "appicon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "painthelpers.h"

using namespace Qt::StringLiterals;

bool TAppIcon::Load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    // The drawing is kept as bytes so that each Render builds a fresh renderer from it; the
    // renderer here only checks that Qt can parse it.
    FSvg = file.readAll();
    const QSvgRenderer renderer(FSvg);
    if (!renderer.isValid()) {
        *error = u"%1 is not an SVG drawing Qt can render"_s.arg(path);
        return false;
    }
    const QRectF box = renderer.viewBoxF();
    // A square view box lets Render stretch the drawing over a size-by-size square without
    // distorting it; an empty box fails too.
    if (box.isEmpty() || box.width() != box.height()) {
        *error = u"%1 needs a square view box"_s.arg(path);
        return false;
    }
    return true;
}

QImage TAppIcon::Render(int size) const
{
    QImage image = NewCanvas(QSize(size, size));
    QSvgRenderer renderer(FSvg);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The view box is fitted to the whole square. Render relies on a successful Load, since FSvg
    // is otherwise left empty or holds a drawing that failed the checks.
    renderer.render(&p, QRectF(0, 0, size, size));
    p.end();
    return image;
}
