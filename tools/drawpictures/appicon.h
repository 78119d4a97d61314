// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The application icon, drawn once as an SVG file. Every size of it, the PNGs and the small
// copies inside the window pictures, is rendered from that file at the size asked for rather
// than scaled from another size, so small sizes stay sharp.
class TAppIcon
{
public:
    // Reads the SVG at `path`; fails, saying why, when it is missing or not a square drawing.
    bool Load(const QString &path, QString *error);
    QImage Render(int size) const;

private:
    QByteArray FSvg;
};
