// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for a user's session of the real program where a test needs a process of its own:
// to kill it or send it a signal, to run it as another user, or to run two copies at once. It
// builds the program's own window in the program's own application object, with TMPDIR and HOME
// as it was given them, and drives it as a user does, in the event loop of the program:
//   sessionhost add FILE...          adds each file through the open dialog, then quits
//   sessionhost convert OUT FILE...  adds each file, converts them all into the folder OUT
//                                    (answering every box with OK and the question with No),
//                                    then quits
// It prints, one line each: "ready" once its window is shown, "picture R G B" (the mean colour)
// or "error TEXT" for each add, "report TEXT" for each box of a conversion, and "ended" with the
// exit code of the event loop. With SESSIONHOST_BARRIER set it waits, after "ready", until that
// file exists, so that two copies can start their adds at one moment; with SESSIONHOST_HOLD set it
// waits before it quits until that file exists, so that neither empties the shared work folder
// under the other. With SESSIONHOST_ENCODER
// set it puts that program in place of its encoder before the first add.

#include <cstdio>

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "common/dialogs.h"
#include "common/formdriver.h"
#include "controls/tphotothumbpanel.h"
#include "conversion/taddqueue.h"
#include "conversion/tencoderstop.h"
#include "support/encoderfile.h"
#include "support/processvariables.h"
#include "ui/tapplication.h"
#include "ui/tmainform.h"

using namespace Qt::StringLiterals;

namespace {

void Say(const QString &line)
{
    std::fprintf(stdout, "%s\n", QString(line).replace(u'\n', u'|').toUtf8().constData());
    std::fflush(stdout);
}

QString MeanColour(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    qint64 sums[3] = {0, 0, 0};
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
        }
    }
    const qint64 count = qMax<qint64>(1, qint64(rgb.width()) * rgb.height());
    return u"%1 %2 %3"_s.arg(sums[0] / count).arg(sums[1] / count).arg(sums[2] / count);
}

void Click(TMainForm &form, const char *name)
{
    QTest::mouseClick(ChildOf<QWidget>(&form, name), Qt::LeftButton, {}, QPoint(10, 10));
}

void AddFiles(TMainForm &form, const QStringList &files)
{
    for (const QString &file : files) {
        TPhotoThumbPanel *grid = ChildOf<TPhotoThumbPanel>(&form, "PhotoThumbPanel1");
        const int before = grid->ThumbItems().Count();
        TModalWatcher errors(QMessageBox::Ok);
        ChooseInNextOpenDialog(file);
        Click(form, "pnl1_btnAdd");
        // Until the thumbnail came or failed, or the session ends the program meanwhile.
        [[maybe_unused]] const bool added = QTest::qWaitFor(
            [&form] { return !form.AddQueue()->Busy() || QuitRequest().StopRequested(); },
            120000);
        if (QuitRequest().StopRequested())
            return;
        if (errors.Count() > 0)
            Say(u"error "_s + errors.LastText());
        else if (grid->ThumbItems().Count() > before
                 && !grid->ThumbItems().Items(before)->Bitmap().isNull())
            Say(u"picture "_s + MeanColour(grid->ThumbItems().Items(before)->Bitmap()));
        else
            Say(u"no picture"_s);
    }
}

void Convert(TMainForm &form, const QString &out)
{
    Click(form, "tabOutput");
    ChildOf<QLineEdit>(&form, "edtOutputPath")->setText(out);
    TModalWatcher boxes(QMessageBox::Ok);
    Click(form, "pnl3_btnGo");
    [[maybe_unused]] const bool waited
        = QTest::qWaitFor([] { return OpenQuestion() != nullptr || !IsConverting; }, 600000);
    if (QMessageBox *question = OpenQuestion())
        question->button(QMessageBox::No)->click();
    [[maybe_unused]] const bool ended = QTest::qWaitFor([] { return !IsConverting; }, 10000);
    for (const QString &text : boxes.Texts())
        Say(u"report "_s + text);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    const QString mode = arguments.takeFirst();
    const QString out
        = mode == u"convert" && !arguments.isEmpty() ? arguments.takeFirst() : QString();

    auto form = std::make_unique<TMainForm>();
    if (!form->StartupError().isEmpty()) {
        Say(u"startup-error "_s + form->StartupError());
        return 1;
    }
    form->show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(form.get());
    Say(u"ready"_s);
    const QString barrier = qEnvironmentVariable("SESSIONHOST_BARRIER");
    if (!barrier.isEmpty()) [[maybe_unused]]
        const bool opened = QTest::qWaitFor([&barrier] { return QFile::exists(barrier); }, 60000);
    const QString encoder = qEnvironmentVariable("SESSIONHOST_ENCODER");
    if (!encoder.isEmpty()
        && (!QFile::remove(EncoderPath()) || !QFile::copy(encoder, EncoderPath())))
        return 3;

    QTimer::singleShot(0, form.get(), [&] {
        AddFiles(*form, arguments);
        if (mode == u"convert")
            Convert(*form, out);
        const QString hold = qEnvironmentVariable("SESSIONHOST_HOLD");
        if (!hold.isEmpty()) [[maybe_unused]]
            const bool released = QTest::qWaitFor([&hold] { return QFile::exists(hold); }, 120000);
        QCoreApplication::quit();
    });
    const int result = QCoreApplication::exec();
    form.reset();
    Say(u"ended %1"_s.arg(result));
    return result;
}
