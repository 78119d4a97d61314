// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A whole conversion done with the keyboard alone, with real key presses through an X server:
// a clip added through the open dialog, the output view, the folder typed, Go, and the boxes at
// the end answered with keys. Runs itself under xvfb-run when it can, and is skipped where no X
// server can be started.
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include "common/dialogs.h"
#include "common/mediatools.h"
#include "common/testmain.h"
#include "common/userdriver.h"
#include "controls/ttwostatespicbutton.h"
#include "support/processvariables.h"
#include "ui/tapplication.h"
#include "ui/tinformationbox.h"

using namespace Qt::StringLiterals;

namespace {

// Runs xdotool with the arguments and waits for it; true when it worked. The keys go to the
// window that has the X input focus, as a user's keys do.
bool Xdo(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, arguments);
    return xdotool.waitForFinished(30000) && xdotool.exitStatus() == QProcess::NormalExit
        && xdotool.exitCode() == 0;
}

// Gives window the X input focus and presses the keys there, one after the other.
bool PressKeys(QWidget *window, const QStringList &keys)
{
    return Xdo({u"windowfocus"_s, u"--sync"_s, QString::number(window->winId())})
        && Xdo(QStringList {u"key"_s, u"--delay"_s, u"40"_s} + keys);
}

bool TypeText(QWidget *window, const QString &text)
{
    return Xdo({u"windowfocus"_s, u"--sync"_s, QString::number(window->winId())})
        && Xdo({u"type"_s, u"--delay"_s, u"5"_s, text});
}

} // namespace

class TestKeyboardOnly : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeConversion();
};

void TestKeyboardOnly::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server: xvfb-run and xdotool were not found");
}

// Guards against any step of a conversion that only the mouse can take.
void TestKeyboardOnly::wholeConversion()
{
    TUserSession user;
    QVERIFY(user.Ready());
    TMainForm *form = user.Form();
    const QString encoder = QStandardPaths::findExecutable(u"ffmpeg"_s);
    QVERIFY2(!encoder.isEmpty(), "ffmpeg is needed to make the clip");
    const QString clip = user.Temp(u"Key clip.avi"_s);
    TClipSpec spec;
    spec.Seconds = 1;
    spec.Size = u"160x120"_s;
    QCOMPARE(MakeClip(encoder, clip, spec), QString());

    // Ctrl+O, then the name typed into the open dialog and Return.
    bool typed = false;
    AnswerNextDialog<QFileDialog>(
        [&typed, clip](QFileDialog *dialog) {
            typed = TypeText(dialog, clip) && PressKeys(dialog, {u"Return"_s});
        },
        [](QFileDialog *dialog) { return QApplication::activeWindow() == dialog; });
    QVERIFY(PressKeys(form, {u"ctrl+o"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(typed, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(user.Grid()->ThumbItems().Count(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!form->AddQueue()->Busy(), 60000);
    QCOMPARE(user.Grid()->ThumbItems().Items(0)->FileName(), clip);

    // Ctrl+2, then Tab to the output folder, which is typed over.
    QVERIFY(PressKeys(form, {u"ctrl+2"_s}));
    QTRY_VERIFY(user.Child<TTwoStatesPicButton>("tabOutput")->DownState());
    auto *folderField = user.Child<QLineEdit>("edtOutputPath");
    for (int i = 0; i < 30 && QApplication::focusWidget() != folderField; ++i) {
        QVERIFY(PressKeys(form, {u"Tab"_s}));
        QTest::qWait(50);
    }
    QTRY_COMPARE(QApplication::focusWidget(), folderField);
    const QString target = user.Temp(u"PSP out/"_s);
    QVERIFY(PressKeys(form, {u"ctrl+a"_s}));
    QVERIFY(TypeText(form, target));
    QTRY_COMPARE(folderField->text(), target);

    // Ctrl+Return; the end's box is confirmed with Return, its question answered No with Escape.
    bool informed = false;
    AnswerNextModal(
        [](QWidget *modal) { return qobject_cast<TInformationBox *>(modal); },
        [&informed](QWidget *modal) { informed = PressKeys(modal->window(), {u"Return"_s}); });
    QVERIFY(PressKeys(form, {u"ctrl+Return"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(IsConverting, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(informed, 120000);
    QTRY_VERIFY_WITH_TIMEOUT(OpenQuestion() != nullptr, 30000);
    QMessageBox *question = OpenQuestion();
    QTRY_VERIFY(QTest::qWaitForWindowExposed(question));
    QVERIFY(PressKeys(question, {u"Escape"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(!IsConverting, 30000);
    QTRY_VERIFY(!OpenQuestion());

    const QStringList made = QDir(target).entryList({u"*.MP4"_s, u"*.mp4"_s}, QDir::Files);
    QCOMPARE(made.size(), 1);
    QVERIFY(QFileInfo(QDir(target).filePath(made.first())).size() > 0);
}

QUENBRY_TEST_MAIN_ON_X(TestKeyboardOnly, "QUENBRY_KEYBOARD_ON_X")

#include "tst_keyboardonly.moc"
