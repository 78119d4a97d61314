// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The captions of the program's windows as the X server holds them, which is what a window
// manager and a task bar show. Qt's X platform appends an application display name to every title
// it hands to the server; the offscreen platform does not, so this test runs itself under
// xvfb-run when it can, and is skipped where no X server can be started.
#include <QFileDialog>
#include <QProcess>
#include <QToolButton>

#include "common/dialogs.h"
#include "common/testmain.h"
#include "common/userdriver.h"
#include "controls/tlabel.h"
#include "support/processvariables.h"
#include "ui/taboutform.h"
#include "ui/tapplication.h"

using namespace Qt::StringLiterals;

namespace {

// The window's name as xdotool reads it from the server.
QString XWindowName(QWidget *window)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"getwindowname"_s, QString::number(window->winId())});
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
        return u"(xdotool failed: %1)"_s.arg(
            QString::fromLocal8Bit(xdotool.readAllStandardError()));
    QString name = QString::fromUtf8(xdotool.readAllStandardOutput());
    if (name.endsWith(u'\n'))
        name.chop(1);
    return name;
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captions_data();
    void captions();
};

void TestCaptions::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server: xvfb-run and xdotool were not found");
}

void TestCaptions::captions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("main window (task bar)") << u"main"_s << u"Quenbry"_s;
    QTest::newRow("About dialog") << u"about"_s << u"About"_s;
    QTest::newRow("Information box") << u"information"_s << u"Information"_s;
    QTest::newRow("plain box: Go while converting") << u"go"_s << u"Quenbry"_s;
    QTest::newRow("plain box: error report") << u"error"_s << u"Quenbry"_s;
    QTest::newRow("plain box: the closing question") << u"question"_s << u"Quenbry"_s;
    QTest::newRow("folder picker") << u"picker"_s << u"Please specify a directory"_s;
}

// Guards against a suffix on every caption ("About — Quenbry") and against boxes captioned with
// anything but the texts the program gives them.
void TestCaptions::captions()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    TUserSession user;
    QVERIFY(user.Ready());
    TMainForm *form = user.Form();
    QString seen;
    const auto readAndClose = [&seen](QWidget *dialog) {
        seen = XWindowName(dialog);
        static_cast<QDialog *>(dialog)->reject();
    };

    if (window == u"main") {
        seen = XWindowName(form);
    } else if (window == u"about") {
        AnswerNextDialog<TAboutForm>(readAndClose);
        QTest::mouseClick(user.Child<TLabel>("lblAbout"), Qt::LeftButton, {}, QPoint(5, 5));
    } else if (window == u"information") {
        AnswerNextDialog<QMessageBox>(readAndClose);
        form->ShowInformation(u"PSP video file generation completed."_s);
    } else if (window == u"go") {
        user.Click("tabOutput");
        IsConverting = true;
        AnswerNextDialog<QMessageBox>(readAndClose);
        user.Click("pnl3_btnGo");
        IsConverting = false;
    } else if (window == u"error") {
        AnswerNextDialog<QMessageBox>(readAndClose);
        user.Add(user.Temp(u"missing.avi"_s));
    } else if (window == u"question") {
        bool answered = false;
        form->AskQuestion(u"Convertion completed. Open the destination folder?"_s,
                          [&answered](bool) { answered = true; });
        QMessageBox *question = OpenQuestion();
        QVERIFY(question);
        QVERIFY(QTest::qWaitForWindowExposed(question));
        seen = XWindowName(question);
        question->button(QMessageBox::No)->click();
        QTRY_VERIFY(answered);
    } else if (window == u"picker") {
        user.Click("tabOutput");
        AnswerNextDialog<QFileDialog>(readAndClose);
        user.Child<QToolButton>("SpeedButton3")->click();
    }
    QCOMPARE(seen, caption);
}

QUENBRY_TEST_MAIN_ON_X(TestCaptions, "QUENBRY_CAPTIONS_ON_X")

#include "tst_captions.moc"
