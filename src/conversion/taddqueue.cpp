// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/taddqueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "conversion/conversionjudge.h"
#include "conversion/encoderjobs.h"
#include "conversion/sourceprobe.h"
#include "conversion/tencoderrunner.h"
#include "conversion/thmpicture.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

TAddQueue::TAddQueue(QObject *parent)
    : QObject(parent)
    , FRunner(new TEncoderRunner(this))
{
    // Queued: a runner that fails a start at once must not re-enter the queue inside Start.
    connect(FRunner, &TEncoderRunner::Finished, this, &TAddQueue::RunFinished,
            Qt::QueuedConnection);
}

TAddQueue::~TAddQueue()
{
    FRunner->disconnect(this);
    // The runner stops its child on the way out, never waiting beyond its grace periods.
    delete FRunner;
    if (!FPicture.isEmpty())
        QFile::remove(FPicture);
}

quint64 TAddQueue::Enqueue(const QString &file)
{
    const quint64 id = FNextId++;
    FWaiting.append({id, file, {}});
    ++FRoundCount;
    if (FCurrent.Id != 0)
        emit Progressed(FRoundNumber, FRoundCount, FCurrent.File);
    StartNext();
    return id;
}

void TAddQueue::Hold()
{
    FHeld = true;
}

void TAddQueue::Resume()
{
    FHeld = false;
    StartNext();
}

void TAddQueue::Clear()
{
    FWaiting.clear();
    FHeld = false;
    if (FRunning) {
        FDiscard = true;
        FRunner->Stop();
        return; // Emptied follows the stopped run's end
    }
    FCurrent = {};
    StartNext();
}

bool TAddQueue::Busy() const
{
    return FRunning || FCurrent.Id != 0 || FHeld || !FWaiting.isEmpty();
}

void TAddQueue::StartNext()
{
    if (FRunning || FHeld || FCurrent.Id != 0)
        return;
    if (FWaiting.isEmpty()) {
        if (FRoundCount > 0) {
            FRoundNumber = 0;
            FRoundCount = 0;
            emit Emptied();
        }
        return;
    }
    FCurrent = FWaiting.takeFirst();
    // Taken before the run: a file changed while it is read counts as changed.
    FCurrent.Facts = StampSourceFacts(FCurrent.File);
    FAttempt = 0;
    ++FRoundNumber;
    emit Progressed(FRoundNumber, FRoundCount, FCurrent.File);
    StartAttempt();
}

void TAddQueue::StartAttempt()
{
    // A name of this copy's own, new for every run: neither an earlier run nor another copy of
    // the program sharing the work folder can supply its picture.
    const QString stem = u"thumb-%1-%2-"_s.arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    FPicture = WorkDir + stem + u"1.jpg"_s;
    QFile::remove(FPicture);
    FRunning = true;
    FDiscard = false;
    // The run describes the source too, so that its conversion need not ask again.
    TEncoderJob job
        = ThumbnailJob(FCurrent.File, stem + u"%d.jpg"_s, ThumbnailAttemptSeconds.at(FAttempt));
    job.LogLevel = TaggedInfoLogLevel.toString();
    job.StderrLimit = SourceReportLimit;
    FRunner->Start(job);
}

void TAddQueue::RunFinished(const TEncoderResult &tagged)
{
    TEncoderResult result = tagged;
    if (tagged.Status == TEncoderStatus::Finished || tagged.Status == TEncoderStatus::Crashed) {
        const TTaggedReport report = SplitTaggedReport(tagged.ErrorTail);
        result.ErrorTail = report.Errors;
        if (report.Description.contains(u"Input #0"_s)) {
            FCurrent.Facts.Described = true;
            FCurrent.Facts.Info = ParseSourceInfo(report.Description);
        }
    }
    FRunning = false;
    const QString picture = FPicture;
    FPicture.clear();
    if (FDiscard) {
        FDiscard = false;
        QFile::remove(picture);
        FCurrent = {};
        StartNext();
        return;
    }
    if (const TResult<void> ran = JudgeRun(result); !ran) {
        QFile::remove(picture);
        FinishEntry(false, ran.Error(), {});
        return;
    }
    const QFileInfo written(picture);
    if (written.isFile() && written.size() > 0) {
        if (QFile file(picture); file.open(QIODevice::ReadOnly))
            FCurrent.Facts.Picture = ShrinkFrameForThm(file.readAll());
        FinishEntry(true, {}, picture);
        QFile::remove(picture);
        return;
    }
    // The encoder ends well without a picture when the video is shorter than the moment: the
    // next moment is tried.
    QFile::remove(picture);
    if (++FAttempt < qsizetype(ThumbnailAttemptSeconds.size())) {
        StartAttempt();
        return;
    }
    FinishEntry(false, u"The video has no frame to show"_s, {});
}

void TAddQueue::FinishEntry(bool added, const QString &reason, const QString &picture)
{
    const TEntry entry = FCurrent;
    FCurrent = {};
    if (added)
        emit Added(entry.Id, entry.File, picture, entry.Facts);
    else
        emit Failed(entry.Id, entry.File, reason);
    StartNext();
}
