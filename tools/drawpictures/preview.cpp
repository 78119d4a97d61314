// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include "forms.h"
#include "painthelpers.h"
#include "pictures.h"

using namespace Qt::StringLiterals;

namespace {

// Stand-in for the window font (8 points at 96 dpi).
QFont WindowFont()
{
    return SansFont(11, false);
}

// The forms' places and captions for the mock-ups; notes the names a form lacks, so that a
// renamed control fails the run instead of drawing at the corner.
struct TFormLookup
{
    const TFormFile &Form;
    QStringList Missing;

    // Records any name the form lacks as "path: name" but still returns the form's Rect for it, so
    // composing goes on; WritePreviews fails the run afterwards if Missing is not empty.
    QRect At(const char *name)
    {
        const QString key = QString::fromLatin1(name);
        if (!Form.Missing({key}).isEmpty())
            Missing << Form.Path() + u": "_s + key;
        return Form.Rect(key);
    }
    QString Text(const char *name) { return Form.Text(QString::fromLatin1(name)); }
};

// Draws the named picture with its top-left corner at `at`; a name absent from Shown yields a null
// QImage from value().
void Put(QPainter &p, const TPictureSet &set, const QString &name, QPoint at)
{
    p.drawImage(at, set.Shown.value(name));
}

void DrawCombo(QPainter &p, const QRect &r, const QString &text)
{
    p.setPen(QColor(0x7A, 0x7A, 0x80));
    p.setBrush(Qt::white);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The arrow button is a 15-pixel-wide strip at the right edge, inset 2 pixels top and bottom,
    // with a small downward triangle centred in it.
    const QRect arrow(r.right() - 16, r.top() + 2, 15, r.height() - 4);
    p.fillRect(arrow, QColor(0xE4, 0xE4, 0xE8));
    QPainterPath tri;
    const QPointF c = QRectF(arrow).center();
    tri.moveTo(c + QPointF(-3.5, -1.5));
    tri.lineTo(c + QPointF(3.5, -1.5));
    tri.lineTo(c + QPointF(0, 2.5));
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawPath(tri);
    DrawTextAt(p, QPointF(r.left() + 4, r.top() + 15), text, WindowFont(), Qt::black);
}

// Antialiasing is off inside save/restore so the one-pixel frame lines land on whole pixels;
// restore hands the caller's render hints back.
void DrawGroupBox(QPainter &p, const QRect &r, const QString &caption)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, Qt::white);
    // The frame starts 6 pixels below the box's top so that the caption, drawn from the top, sits
    // across the frame's upper line.
    const QRect frame = r.adjusted(0, 6, -1, -1);
    p.setPen(QColor(0xA0, 0xA0, 0xA6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.setPen(Qt::white);
    // A white copy shifted one pixel right and down gives the frame an etched look.
    p.drawRect(frame.adjusted(1, 1, 1, 1));
    const qreal w = TextWidth(caption, WindowFont());
    // Blanks a 13-pixel-high strip as wide as the caption, breaking the frame line behind the
    // text.
    p.fillRect(QRectF(r.left() + 8, r.top(), w, 13), Qt::white);
    DrawTextAt(p, QPointF(r.left() + 8, r.top() + 11), caption, WindowFont(),
               QColor(0, 0x40, 0xA0));
    p.restore();
}

void DrawPushButton(QPainter &p, const QRect &r, const QString &text)
{
    p.setPen(QColor(0x70, 0x70, 0x76));
    p.setBrush(QColor(0xEC, 0xEC, 0xEE));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    DrawTextCentred(p, r.left() + r.width() / 2.0, r.top() + r.height() / 2.0 + 4, text,
                    WindowFont(), Qt::black);
}

// `view` 0 draws the add-photos page and any other value the output page; `hover` names the button
// drawn in its _over state; `converting` adds a part-filled progress bar. Each control is placed
// at its form rectangle, looked up through `form`, which notes missing names.
QImage ComposeWindow(const TPictureSet &set, TFormLookup &form, int view, bool withList,
                     const QString &hover, const QString &status, bool converting)
{
    auto at = [&form](const char *name) { return form.At(name); };
    auto text = [&form](const char *name) { return form.Text(name); };
    // convertToFormat returns a separate image in a format QPainter can draw on, so the set's own
    // background stays as it is.
    QImage image = set.Shown.value(u"background.jpg"_s).convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Put(p, set, u"minimize.bmp"_s, at("Image1").topLeft());
    Put(p, set, u"close.bmp"_s, at("Image2").topLeft());
    // The tab for the current view is drawn pressed: view 1 shows tab_output_down and tab_add_up,
    // view 0 the reverse.
    Put(p, set, view == 1 ? u"tab_output_down.bmp"_s : u"tab_output_up.bmp"_s,
        at("tabOutput").topLeft());
    Put(p, set, view == 0 ? u"tab_add_down.bmp"_s : u"tab_add_up.bmp"_s,
        at("tabAddPhotos").topLeft());
    DrawTextAt(p, QPointF(at("lblAbout").topLeft() + QPoint(0, 11)), text("lblAbout"), WindowFont(),
               Qt::white);
    DrawTextAt(p, QPointF(at("sb_status").topLeft() + QPoint(0, 11)), status, WindowFont(),
               Qt::black);
    if (converting) {
        const QRect bar = at("FlatProgressBar1");
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(0x80, 0, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(bar.adjusted(0, 0, -1, -1));
        // Fills about 45% of the inner width with 8-pixel blocks on a 9-pixel pitch, keeping only
        // blocks whose right edge stays inside that span. Example: a 204-wide bar has 200 inner
        // pixels, 45% is 90, and blocks start at offsets 0, 9, … 81, giving ten blocks, since 90 +
        // 8 is not below 90.
        for (int x = bar.left() + 2; x + 8 < bar.left() + 2 + (bar.width() - 4) * 45 / 100; x += 9)
            p.fillRect(QRect(x, bar.top() + 2, 8, bar.height() - 4), QColor(0x80, 0, 0x80));
        p.restore();
    }
    if (view == 0) {
        auto button = [&](const QString &name, const char *control) {
            // Hovering picks the _over variant, e.g. hover "btn_add" draws btn_add_over.bmp while
            // the other two buttons use their plain pictures.
            Put(p, set, name + (hover == name ? u"_over.bmp"_s : u".bmp"_s), at(control).topLeft());
        };
        button(u"btn_add"_s, "pnl1_btnAdd");
        button(u"btn_delete"_s, "pnl1_btnDelete");
        button(u"btn_delall"_s, "pnl1_btnDelAll");
        if (!withList) {
            Put(p, set, u"placeholder.jpg"_s, at("pnl1_imgBack").topLeft());
        } else {
            const QRect box = at("pnl1_ScrollBox");
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QColor(0x80, 0x80, 0x86));
            p.setBrush(Qt::white);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            const QRect grid = at("PhotoThumbPanel1");
            // Seven thumbnails in four columns on a 95 by 92 pitch: the first row holds four, the
            // second three. Example: i = 5 sits in column 1, row 1, at grid.left() + 99,
            // grid.top() + 96.
            for (int i = 0; i < 7; ++i) {
                const QRect cell(grid.left() + 4 + (i % 4) * 95, grid.top() + 4 + (i / 4) * 92, 88,
                                 84);
                // The first thumbnail gets a 2-pixel blue border to look selected.
                if (i == 0)
                    p.fillRect(cell.adjusted(-2, -2, 2, 2), QColor(0x33, 0x66, 0xCC));
                QLinearGradient sky(cell.topLeft(), cell.bottomLeft());
                // Hues step by 47 degrees per cell so neighbours differ; for i = 6 the top is hue
                // 282 and the bottom 312.
                sky.setColorAt(0, QColor::fromHsv((i * 47) % 360, 90, 220));
                sky.setColorAt(1, QColor::fromHsv((i * 47 + 30) % 360, 160, 120));
                // The lower 16 pixels of each cell are left for the caption strip drawn next.
                p.fillRect(cell.adjusted(0, 0, 0, -16), sky);
                p.fillRect(QRect(cell.left(), cell.bottom() - 15, cell.width(), 16),
                           QColor(0xF2, 0xF2, 0xF4));
                DrawTextAt(p, QPointF(cell.left() + 3, cell.bottom() - 3),
                           u"clip%1.avi"_s.arg(i + 1), WindowFont(), Qt::black);
            }
            p.restore();
        }
    } else {
        DrawGroupBox(p, at("pnl3_grpOutputOptions"), text("pnl3_grpOutputOptions"));
        // The values the settings show on a first start.
        const struct
        {
            const char *Label;
            const char *Box;
            QString Value;
        } rows[] = {
            {"Label4", "Edit1", QString()},
            {"Label5", "cmbOutputResolution", u"320 x 240"_s},
            {"Label6", "cmbAspect", u"4:3"_s},
            {"Label7", "cmbFrameRate", u"15 fps"_s},
            {"Label8", "cmbVideoQuality", u"576 kbps"_s},
            {"Label9", "cmbAudioQuality", u"128 kbps"_s},
            {"Label11", "cmbSampleRate", u"44100 HZ"_s},
            {"Label10", "cmbChannels", u"Stereo"_s},
            {"Label12", "cmbOutputVolume", u"100%"_s},
        };
        for (const auto &row : rows) {
            DrawTextAt(p, QPointF(at(row.Label).topLeft() + QPoint(0, 11)), text(row.Label),
                       WindowFont(), Qt::black);
            // A null Value marks a plain edit box with no text; every other row is drawn as a
            // combo showing its value.
            if (row.Value.isNull()) {
                p.setPen(QColor(0x7A, 0x7A, 0x80));
                p.setBrush(Qt::white);
                p.drawRect(at(row.Box).adjusted(0, 0, -1, -1));
            } else {
                DrawCombo(p, at(row.Box), row.Value);
            }
        }
        DrawGroupBox(p, at("pnl3_grpOutputPath"), text("pnl3_grpOutputPath"));
        const QRect path = at("edtOutputPath");
        p.setPen(QColor(0x7A, 0x7A, 0x80));
        p.setBrush(Qt::white);
        p.drawRect(path.adjusted(0, 0, -1, -1));
        DrawTextAt(p, QPointF(path.topLeft() + QPoint(4, 15)), u"c:\\My_PSP\\"_s, WindowFont(),
                   Qt::black);
        DrawPushButton(p, at("SpeedButton3"), text("SpeedButton3"));
        DrawPushButton(p, at("butBrowse"), text("butBrowse"));
        Put(p, set, hover == u"btn_go"_s ? u"btn_go_over.bmp"_s : u"btn_go.bmp"_s,
            at("pnl3_btnGo").topLeft());
    }
    p.end();
    return image;
}

QImage ComposeAbout(const TPictureSet &set, TFormLookup &form)
{
    auto at = [&form](const char *name) { return form.At(name); };
    auto text = [&form](const char *name) { return form.Text(name); };
    // Like the window, the About picture is converted to a drawable copy before the labels and
    // button text are painted on it.
    QImage image = set.Shown.value(u"about.jpg"_s).convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    const QFont font = WindowFont();
    for (const char *label : {"lbl1", "lbl2", "lblUrl"})
        DrawTextAt(p, QPointF(at(label).topLeft() + QPoint(0, 11)), text(label), font, Qt::white);
    // The bevel's lower edge: a dark line over a light one.
    const QRect bevel = at("Bevel1");
    // The bevel's last two rows: grey on bottom() - 1, white on bottom().
    p.fillRect(QRect(bevel.left(), bevel.bottom() - 1, bevel.width(), 1), QColor(0x80, 0x80, 0x80));
    p.fillRect(QRect(bevel.left(), bevel.bottom(), bevel.width(), 1), Qt::white);
    const QRect button = at("btnreg");
    DrawTextCentred(p, button.left() + button.width() / 2.0, button.top() + 17, text("btnreg"),
                    font, QColor(0, 0x80, 0));
    p.end();
    return image;
}

// Every small picture enlarged without smoothing, on a neutral ground, with its name.
QImage ComposeSheet(const TPictureSet &set, int zoom)
{
    const QStringList names = {
        u"tab_add_up.bmp"_s,      u"tab_add_down.bmp"_s,    u"tab_output_up.bmp"_s,
        u"tab_output_down.bmp"_s, u"btn_add.bmp"_s,         u"btn_add_over.bmp"_s,
        u"btn_delete.bmp"_s,      u"btn_delete_over.bmp"_s, u"btn_delall.bmp"_s,
        u"btn_delall_over.bmp"_s, u"btn_go.bmp"_s,          u"btn_go_over.bmp"_s,
        u"minimize.bmp"_s,        u"close.bmp"_s,
    };
    // Two columns each wide enough for a 170-pixel picture at `zoom` plus a 20-pixel gap; at zoom
    // 4 that is 700.
    const int columnWidth = 170 * zoom + 20;
    int height = 10;
    QList<QPoint> places;
    // Names are taken in pairs, one per row; value(i + 1) gives an empty name, and so a
    // zero-height image, if the list had an odd count.
    for (int i = 0; i < names.size(); i += 2) {
        const int rowHeight = std::max(set.Shown.value(names.at(i)).height(),
                                       set.Shown.value(names.value(i + 1)).height());
        // Each picture starts 16 pixels below its row's top, leaving room for the label drawn 4
        // pixels above it.
        places << QPoint(10, height + 16) << QPoint(10 + columnWidth, height + 16);
        // A row is its taller picture times `zoom` plus 28 pixels; a 23-pixel-high pair at zoom 4
        // adds 16 + 92 + 12 = 120.
        height += 16 + rowHeight * zoom + 12;
    }
    QImage sheet = NewCanvas(QSize(2 * columnWidth + 10, height), QColor(0x80, 0x80, 0x88));
    QPainter p(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        const QImage picture = set.Shown.value(names.at(i));
        DrawTextAt(p, QPointF(places.at(i) + QPoint(0, -4)),
                   u"%1  %2 x %3"_s.arg(names.at(i)).arg(picture.width()).arg(picture.height()),
                   SansFont(11, false), Qt::white);
        // scaled() with its default transformation mode keeps hard pixel edges, so each source
        // pixel becomes a zoom-by-zoom block.
        p.drawImage(places.at(i), picture.scaled(picture.size() * zoom));
    }
    p.end();
    return sheet;
}

// The icon at every size on a light and on a dark ground, as a desktop would show it.
QImage ComposeIcons(const TPictureSet &set)
{
    const QList<int> sizes = {256, 128, 64, 48};
    // Each half is 546 wide, exactly 10 + 256 + 10 + 128 + 10 + 64 + 10 + 48 + 10, and the height
    // is the largest icon plus 10 above and below.
    QImage sheet = NewCanvas(QSize(2 * (256 + 128 + 64 + 48 + 50), 276));
    QPainter p(&sheet);
    const int half = sheet.width() / 2;
    p.fillRect(QRect(0, 0, half, sheet.height()), QColor(0xF4, 0xF4, 0xF6));
    p.fillRect(QRect(half, 0, half, sheet.height()), QColor(0x30, 0x30, 0x36));
    for (const int ground : {0, half}) {
        int x = ground + 10;
        for (const int size : sizes) {
            // The file names must match the quenbry-N.png entries in the set; an absent size draws
            // nothing.
            p.drawImage(QPoint(x, 10), set.Shown.value(u"quenbry-%1.png"_s.arg(size)));
            x += size + 10;
        }
    }
    p.end();
    return sheet;
}

} // namespace

bool WritePreviews(const TPictureSet &set, const TForms &forms, const QString &folder,
                   QString *error)
{
    // Both lookups gather missing control names while the mock-ups are composed below.
    TFormLookup window {forms.Main, {}};
    TFormLookup about {forms.About, {}};
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = u"cannot create %1"_s.arg(folder);
        return false;
    }
    // All images are composed here, before the missing-name check, because composing is what fills
    // the Missing lists.
    const struct
    {
        QString Name;
        QImage Image;
    } previews[] = {
        {u"view0-empty.png"_s,
         ComposeWindow(set, window, 0, false, QString(), u"Add or delete video files. "_s, false)},
        {u"view0-list-hover.png"_s,
         ComposeWindow(set, window, 0, true, u"btn_add"_s, u"Add video(s)"_s, false)},
        {u"view1.png"_s,
         ComposeWindow(set, window, 1, false, QString(), u"Output settings view. "_s, false)},
        {u"view1-converting-hover.png"_s,
         ComposeWindow(set, window, 1, false, u"btn_go"_s,
                       u"Generating c:\\My_PSP\\holiday.mp4 ..."_s, true)},
        {u"about.png"_s, ComposeAbout(set, about)},
        {u"sheet-x4.png"_s, ComposeSheet(set, 4)},
        {u"icons.png"_s, ComposeIcons(set)},
    };
    // The error lists every missing name of both forms at once, and no PNG is written when any is
    // missing.
    const QStringList missing = window.Missing + about.Missing;
    if (!missing.isEmpty()) {
        *error = u"no geometry for %1"_s.arg(missing.join(u", "_s));
        return false;
    }
    for (const auto &preview : previews) {
        const QString path = QDir(folder).filePath(preview.Name);
        // Saving stops at the first failure; PNGs already written stay in the folder.
        if (!preview.Image.save(path, "PNG")) {
            *error = u"cannot write %1"_s.arg(path);
            return false;
        }
    }
    return true;
}
