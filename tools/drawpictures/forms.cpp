// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms.h"

#include <initializer_list>

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool Require(const TFormFile &form, const QStringList &names, QString *error)
{
    // Missing returns, in the order asked, each name the form lacks or records without a full
    // geometry.
    const QStringList missing = form.Missing(names);
    if (missing.isEmpty())
        return true;
    *error = u"%1 has no geometry for %2"_s.arg(form.Path(), missing.join(u", "_s));
    return false;
}

} // namespace

bool LoadForms(const QString &uiFolder, TForms *forms, QString *error)
{
    const QDir folder(uiFolder);
    // The short-circuit reads about.ui only when mainunit.ui loaded, so `error` always names the
    // first form that failed.
    if (!forms->Main.Load(folder.filePath(u"mainunit.ui"_s), error)
        || !forms->About.Load(folder.filePath(u"about.ui"_s), error))
        return false;

    struct TPlace
    {
        QString Name;
        QRect *Rect;
    };
    // take checks every name of a group before writing any rectangle, so a group with one missing
    // control leaves all of its places untouched and returns false with Require's message in
    // `error`.
    auto take = [error](const TFormFile &form, std::initializer_list<TPlace> places) {
        QStringList names;
        for (const TPlace &place : places)
            names << place.Name;
        if (!Require(form, names, error))
            return false;
        for (const TPlace &place : places)
            *place.Rect = form.Rect(place.Name);
        return true;
    };
    TWindowPlaces &window = forms->Window;
    TAboutPlaces &dialog = forms->Dialog;
    // The About group is taken only after the main window's group succeeded; if the About group
    // then fails, the window places are already filled.
    return take(forms->Main,
                {
                    {u"mainImgBack"_s, &window.Background},
                    {u"tabAddPhotos"_s, &window.TabAdd},
                    {u"tabOutput"_s, &window.TabOutput},
                    {u"pnl1_btnAdd"_s, &window.BtnAdd},
                    {u"pnl1_btnDelete"_s, &window.BtnDelete},
                    {u"pnl1_btnDelAll"_s, &window.BtnDelAll},
                    {u"pnl3_btnGo"_s, &window.BtnGo},
                    {u"pnl1_imgBack"_s, &window.Placeholder},
                    {u"Image1"_s, &window.Minimise},
                    {u"Image2"_s, &window.Close},
                })
        && take(forms->About,
                {
                    {u"Image1"_s, &dialog.Picture},
                    {u"lbl2"_s, &dialog.Mail},
                    {u"lblUrl"_s, &dialog.Url},
                    {u"Bevel1"_s, &dialog.Bevel},
                });
}
