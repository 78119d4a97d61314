// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/tvideoencoderchoice.h"

#include <QFileInfo>
#include <QStringList>

#include "conversion/encodercommand.h"
#include "conversion/runandwait.h"

using namespace Qt::StringLiterals;

QString TVideoEncoderChoice::For(const QString &program, TEncoderStop *stop)
{
    const auto found = FKnown.constFind(program);
    if (found != FKnown.constEnd())
        return *found;

    // One tiny frame through xvid says more than parsing the encoder list would.
    const QStringList probe = {u"-nostdin"_s, u"-hide_banner"_s, u"-loglevel"_s, u"error"_s,
                               u"-f"_s, u"lavfi"_s, u"-i"_s, u"color=size=16x16:duration=0.1"_s,
                               u"-frames:v"_s, u"1"_s, u"-c:v"_s, XvidVideoEncoder.toString(),
                               u"-f"_s, u"null"_s, u"-"_s};
    const TEncoderResult run = RunAndWait(program, probe, QFileInfo(program).absolutePath(), stop);
    if (run.Status != TEncoderStatus::Finished)
        return XvidVideoEncoder.toString();
    const QString encoder = run.ExitCode == 0 ? XvidVideoEncoder.toString()
                                              : NativeVideoEncoder.toString();
    FKnown.insert(program, encoder);
    return encoder;
}
