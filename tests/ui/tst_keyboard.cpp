// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window without a mouse: where Tab goes in each view, what Space, Return and the
// shortcuts press, the list's keys when it has the focus, and the focus marks.
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "common/dialogs.h"
#include "common/testmain.h"
#include "common/userdriver.h"
#include "controls/timage.h"
#include "controls/ttwostatespicbutton.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

namespace {

// Fills the list with count videos (no pictures needed) and arranges the view again.
void FillList(TUserSession &user, int count)
{
    // The names need not exist; the tests below only count, select and delete them.
    for (int i = 0; i < count; ++i)
        user.Grid()->ThumbItems().Add()->setFileName(u"/videos/clip%1.avi"_s.arg(i));
    // The Tab order of the list view depends on this: the list panel only joins it when the view
    // shows videos.
    user.Form()->UpdateView();
}

// Focus and key clicks only take effect in an active window; returns false when activation times
// out.
bool Activate(TUserSession &user)
{
    user.Form()->activateWindow();
    return QTest::qWaitForWindowActive(user.Form());
}

// The same numbering as the view columns: 1 when the output tab is down, otherwise 0.
int View(const TUserSession &user)
{
    return user.Child<TTwoStatesPicButton>("tabOutput")->DownState() ? 1 : 0;
}

} // namespace

// Each test makes its own session, so focus and the IsConverting flag start fresh in each.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void tabOrder_data();
    void tabOrder();
    void keys_data();
    void keys();
    void focusMark_data();
    void focusMark();
    void mouseGivesNoFocus();
};

void TestKeyboard::tabOrder_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("videos");
    QTest::addColumn<QStringList>("order");
    // The list view's controls, in the order Tab must reach them.
    const QStringList list {u"tabAddPhotos"_s, u"tabOutput"_s, u"pnl1_btnAdd"_s,
                            u"pnl1_btnDelete"_s, u"pnl1_btnDelAll"_s};
    // The two window pictures end every view's order.
    const QStringList window {u"Image1"_s, u"Image2"_s};
    // With no videos the list panel is not in the order at all.
    QTest::newRow("empty video list") << 0 << 0 << list + window;
    QTest::newRow("video list with videos")
        << 0 << 2 << list + QStringList {u"PhotoThumbPanel1"_s} + window;
    // None of the list view's buttons take part here, though they are only hidden.
    QTest::newRow("output settings")
        << 1 << 2
        << QStringList {u"tabAddPhotos"_s,        u"tabOutput"_s,       u"Edit1"_s,
                        u"cmbOutputResolution"_s, u"cmbAspect"_s,       u"cmbFrameRate"_s,
                        u"cmbVideoQuality"_s,     u"cmbAudioQuality"_s, u"cmbSampleRate"_s,
                        u"cmbChannels"_s,         u"cmbOutputVolume"_s, u"edtOutputPath"_s,
                        u"SpeedButton3"_s,        u"butBrowse"_s,       u"pnl3_btnGo"_s}
            + window;
}

// Guards against controls that Tab never reaches (the pictures, the tabs, Go, "...", the list)
// and against Tab stopping on hidden controls of the other view.
void TestKeyboard::tabOrder()
{
    QFETCH(int, view);
    QFETCH(int, videos);
    QFETCH(QStringList, order);
    TUserSession user;
    QVERIFY(user.Ready());
    FillList(user, videos);
    if (view == 1)
        user.Click("tabOutput");
    QVERIFY(Activate(user));
    // Every order starts from the list tab, whichever view is shown.
    user.Child<QWidget>("tabAddPhotos")->setFocus(Qt::TabFocusReason);
    QStringList seen {QApplication::focusWidget()->objectName()};
    // One Tab per expected name: for the empty list 7 presses give 8 names, the last back on
    // tabAddPhotos.
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, order + QStringList {order.first()});
}

void TestKeyboard::keys_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("viewAfter");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("dialog");
    // Each case starts with three videos in the list.
    const QKeySequence space(Qt::Key_Space);
    // Return and Space must both press a focused button.
    const QKeySequence enter(Qt::Key_Return);
    // Columns are the view, selection and focus before the keys, then the view, count and
    // selection after, and the dialog class expected to open.
    QTest::newRow("Space on the output tab")
        << 0 << 0 << u"tabOutput"_s << space << 1 << 3 << 0 << QString();
    QTest::newRow("Return on the video list tab")
        << 1 << 2 << u"tabAddPhotos"_s << enter << 0 << 3 << 0 << QString();
    QTest::newRow("Space on the tab already down keeps it down")
        << 0 << 2 << u"tabAddPhotos"_s << space << 0 << 3 << 0 << QString();
    // No focus is set, so the shortcut goes to the form.
    QTest::newRow("Ctrl+2") << 0 << 0 << QString() << QKeySequence(u"Ctrl+2"_s) << 1 << 3 << 0
                            << QString();
    QTest::newRow("Ctrl+1") << 1 << 2 << QString() << QKeySequence(u"Ctrl+1"_s) << 0 << 3 << 0
                            << QString();
    // The class name of the dialog the key must open, checked against what the answer lambda
    // records.
    QTest::newRow("Space on Add file opens the open dialog")
        << 0 << 0 << u"pnl1_btnAdd"_s << space << 0 << 3 << 0 << u"QFileDialog"_s;
    QTest::newRow("Ctrl+O in the output view shows the list and adds")
        << 1 << 0 << u"Edit1"_s << QKeySequence(u"Ctrl+O"_s) << 0 << 3 << 0 << u"QFileDialog"_s;
    // Deletes the selected second video; three become two and the selection moves to 0.
    QTest::newRow("Return on Delete")
        << 0 << 1 << u"pnl1_btnDelete"_s << enter << 0 << 2 << 0 << QString();
    // Empties the list, and the selection index stays at 1.
    QTest::newRow("Space on Delete all")
        << 0 << 1 << u"pnl1_btnDelAll"_s << space << 0 << 0 << 1 << QString();
    // Go with IsConverting set shows the box that asks the user to wait.
    QTest::newRow("Return on Go") << 1 << 0 << u"pnl3_btnGo"_s << enter << 1 << 3 << 0
                                  << u"QMessageBox"_s;
    QTest::newRow("Ctrl+Return in the video list view presses Go")
        << 0 << 0 << u"pnl1_btnAdd"_s << QKeySequence(u"Ctrl+Return"_s) << 0 << 3 << 0
        << u"QMessageBox"_s;
    // The list with the focus hears each key once, not once from the window and once itself.
    QTest::newRow("Right in the focused list")
        << 0 << 0 << u"PhotoThumbPanel1"_s << QKeySequence(Qt::Key_Right) << 0 << 3 << 1
        << QString();
    // From the third video Left selects the second.
    QTest::newRow("Left in the focused list")
        << 0 << 2 << u"PhotoThumbPanel1"_s << QKeySequence(Qt::Key_Left) << 0 << 3 << 1
        << QString();
    // Deletes the selected first video, leaving two with the first still selected.
    QTest::newRow("Delete in the focused list")
        << 0 << 0 << u"PhotoThumbPanel1"_s << QKeySequence(Qt::Key_Delete) << 0 << 2 << 0
        << QString();
    // The selection stays on the second video.
    QTest::newRow("Down in the focused list selects nothing else")
        << 0 << 1 << u"PhotoThumbPanel1"_s << QKeySequence(Qt::Key_Down) << 0 << 3 << 1
        << QString();
}

// Guards against keys that press nothing or the wrong thing, and against a press that acts
// twice.
void TestKeyboard::keys()
{
    QFETCH(int, view);
    QFETCH(int, selected);
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(int, viewAfter);
    QFETCH(int, countAfter);
    QFETCH(int, selectedAfter);
    QFETCH(QString, dialog);
    TUserSession user;
    QVERIFY(user.Ready());
    FillList(user, 3);
    if (view == 1)
        user.Click("tabOutput");
    QVERIFY(Activate(user));
    // Set before the focus, so a key in the list acts on this selection.
    user.Grid()->setSelectedIndex(selected);
    // An empty focus name leaves the focus where the window put it.
    if (!focus.isEmpty())
        user.Child<QWidget>(focus.toUtf8().constData())->setFocus(Qt::TabFocusReason);

    // Go answers with the box that asks to wait, so no conversion starts.
    IsConverting = true;
    // Stays empty when no dialog opens, matching rows whose dialog column is empty.
    QString opened;
    if (!dialog.isEmpty()) {
        // Records the class of the next dialog and rejects it, so no file is added and nothing
        // waits on the user.
        AnswerNextDialog<QDialog>([&opened](QDialog *box) {
            opened = QString::fromLatin1(box->metaObject()->className());
            box->reject();
        });
    }
    // Keys go to the focused control, or to the form when nothing has the focus.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : user.Form();
    QTest::keySequence(target, keys);
    // Cleared at once so the flag never outlives this case.
    IsConverting = false;

    // Waits, since the dialog may open only once the event loop runs.
    QTRY_COMPARE(opened, dialog);
    QCOMPARE(View(user), viewAfter);
    QCOMPARE(user.Grid()->ThumbItems().Count(), countAfter);
    QCOMPARE(user.Grid()->SelectedIndex(), selectedAfter);
}

// The band is how many pixels in from the edge a mark may fall; the list's mark is checked against
// its cells instead.
void TestKeyboard::focusMark_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("band");
    QTest::newRow("picture button") << u"pnl1_btnAdd"_s << 0 << 2;
    QTest::newRow("tab") << u"tabOutput"_s << 0 << 2;
    QTest::newRow("Go") << u"pnl3_btnGo"_s << 1 << 2;
    // The small picture leaves room for a 1-pixel band only.
    QTest::newRow("small close picture") << u"Image2"_s << 0 << 1;
    QTest::newRow("list") << u"PhotoThumbPanel1"_s << 0 << 0;
}

// Guards against a focus that cannot be seen, and against a mark drawn over the lettering of a
// picture or over the videos' pictures.
void TestKeyboard::focusMark()
{
    QFETCH(QString, control);
    QFETCH(int, view);
    QFETCH(int, band);
    TUserSession user;
    QVERIFY(user.Ready());
    FillList(user, 4);
    for (int i = 0; i < 4; ++i)
        user.Grid()->ThumbItems().Items(i)->setBitmap(QImage(u":/images/nopicture.png"_s));
    if (view == 1)
        user.Click("tabOutput");
    QVERIFY(Activate(user));
    // The list's mark is expected around this cell.
    user.Grid()->setSelectedIndex(1);
    QWidget *widget = user.Child<QWidget>(control.toUtf8().constData());
    // Taken before the focus, so only the mark differs between the two grabs.
    const QImage before = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    const QImage after = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(after.size(), before.size());

    // Null for every control but the list.
    auto *grid = qobject_cast<TPhotoThumbPanel *>(widget);
    // The widget less the band on each side: a 170x28 button with band 2 gives (2, 2) and 166x24.
    const QRect inner = QRect(QPoint(0, 0), widget->size()).adjusted(band, band, -band, -band);
    int changed = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            // Only pixels the focus changed count.
            if (after.pixel(x, y) == before.pixel(x, y))
                continue;
            ++changed;
            const QPoint at(x, y);
            if (grid) {
                // Around the selected cell and its frame, in the gap between the cells.
                for (int i = 0; i < 4; ++i)
                    QVERIFY2(!grid->CellRect(i).contains(at),
                             qPrintable(u"mark at %1,%2 over cell %3"_s.arg(x).arg(y).arg(i)));
                // The mark lies at least 3 pixels beyond the selected cell, clear of its selection
                // frame.
                QVERIFY(!grid->CellRect(1).adjusted(-2, -2, 2, 2).contains(at));
                // And within 4 pixels of it, in the gap between the cells.
                QVERIFY(grid->CellRect(1).adjusted(-4, -4, 4, 4).contains(at));
            } else {
                QVERIFY2(!inner.contains(at), qPrintable(u"mark at %1,%2"_s.arg(x).arg(y)));
            }
        }
    }
    // At least one pixel must change, or the focus cannot be seen.
    QVERIFY(changed > 0);
}

// Guards against a focus mark that a mouse user sees after a click.
void TestKeyboard::mouseGivesNoFocus()
{
    TUserSession user;
    QVERIFY(user.Ready());
    FillList(user, 2);
    QVERIFY(Activate(user));
    // Tabs pressed with the mouse must leave no mark.
    user.Click("tabOutput");
    user.Click("tabAddPhotos");
    // Inside the first cell, which starts at (5, 5).
    QTest::mouseClick(user.Grid(), Qt::LeftButton, {}, QPoint(10, 10));
    // Each of these pictures must show no focus mark after the clicks.
    for (const char *name : {"tabOutput", "tabAddPhotos", "pnl1_btnAdd", "Image1", "Image2"}) {
        auto *image = user.Child<TImage>(name);
        QVERIFY2(!image->FocusMarkShown(), name);
    }
    // A click on the list neither gives it the focus nor shows its mark.
    QVERIFY(!user.Grid()->hasFocus());
    QVERIFY(!user.Grid()->FocusMarkShown());
}

// Runs the slots above in their declared order.
QUENBRY_TEST_MAIN(TestKeyboard)

#include "tst_keyboard.moc"
