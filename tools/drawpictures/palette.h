// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>

// One palette for every picture, so the window, its buttons, the About picture and the icon
// read as one product: a pink casing, a near-black panel, white work areas, green for hover.
namespace Palette {
inline const QColor PinkLight {0xFF, 0xB6, 0xD8};
inline const QColor Pink {0xF2, 0x7A, 0xB5};
inline const QColor PinkDeep {0xD9, 0x4A, 0x92};
inline const QColor PinkDark {0x9E, 0x2A, 0x66};
inline const QColor PanelTop {0x34, 0x34, 0x3A};
inline const QColor PanelBottom {0x1C, 0x1C, 0x20};
inline const QColor NearBlack {0x16, 0x16, 0x1A};
inline const QColor Ink {0x1E, 0x1E, 0x22};
inline const QColor TextGrey {0x5A, 0x5A, 0x62};
inline const QColor StripTop {0xEE, 0xEE, 0xF1};
inline const QColor StripBottom {0xDE, 0xDE, 0xE3};
inline const QColor StripLine {0xC8, 0xC8, 0xD0};
inline const QColor HoverGreen {0x0B, 0x7A, 0x2E};
inline const QColor MarkGreen {0x2F, 0xB3, 0x4A};
inline const QColor MarkRed {0xE0, 0x3A, 0x3A};
} // namespace Palette
