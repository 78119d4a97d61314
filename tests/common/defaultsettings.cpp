// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/defaultsettings.h"

#include <QtGlobal>

#include "tools/common/formfile.h"

using namespace Qt::StringLiterals;

namespace {

// Looks name up among the form's widgets; a missing name ends the program at once, so a renamed
// list fails here rather than later.
const TFormWidget &List(const TFormFile &form, const QString &name)
{
    if (!form.Has(name))
        qFatal("the main window's form has no list %s", qPrintable(name));
    return form.Widgets().find(name).value();
}

int Position(const TFormFile &form, const QString &name)
{
    // A list for which the form sets no currentIndex shows its first item, hence the 0.
    return List(form, name).Numbers.value(u"currentIndex"_s, 0);
}

const TFormFile &MainForm()
{
    // The form is loaded on the first call only and shared by every later call; a load that fails
    // ends the program.
    static const TFormFile form = [] {
        TFormFile loaded;
        QString error;
        if (!loaded.Load(QStringLiteral(QUENBRY_MAIN_FORM), &error))
            qFatal("%s", qPrintable(error));
        return loaded;
    }();
    return form;
}

} // namespace

QStringList OutputListItems(const QString &name)
{
    return List(MainForm(), name).Items;
}

TOutputChoices UntouchedOutputChoices()
{
    const TFormFile &form = MainForm();
    TOutputChoices choices;
    choices.Resolution = Position(form, u"cmbOutputResolution"_s);
    const TFormWidget &aspect = List(form, u"cmbAspect"_s);
    // Unlike the other lists, the aspect is kept as the selected item's text, not its position;
    // QList::value gives an empty string for a position out of range.
    choices.Aspect = aspect.Items.value(Position(form, u"cmbAspect"_s));
    choices.FrameRate = Position(form, u"cmbFrameRate"_s);
    choices.VideoQuality = Position(form, u"cmbVideoQuality"_s);
    choices.AudioQuality = Position(form, u"cmbAudioQuality"_s);
    choices.SampleRate = Position(form, u"cmbSampleRate"_s);
    choices.Channels = Position(form, u"cmbChannels"_s);
    choices.Volume = Position(form, u"cmbOutputVolume"_s);
    return choices;
}

TWorkThreadInfo DefaultSettingsInfo()
{
    TWorkThreadInfo info;
    // The two empty arguments leave the remaining inputs blank, so info holds only what the
    // untouched lists give.
    FillWorkThreadInfo(info, UntouchedOutputChoices(), {}, {});
    return info;
}
