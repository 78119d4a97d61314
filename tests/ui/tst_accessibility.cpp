// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What Qt's accessibility interfaces tell a screen reader about the real main window: the names,
// roles and actions of the painted controls, the videos of the list, the status line and the
// progress bar.
#include <QAccessible>
#include <QLineEdit>

#include "common/testmain.h"
#include "common/userdriver.h"
#include "controls/tflatprogressbar.h"
#include "controls/ttwostatespicbutton.h"

using namespace Qt::StringLiterals;

namespace {

// Returns null when Qt has no accessible interface for the object; callers check for this before
// use.
QAccessibleInterface *InterfaceOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// False for a null interface or one without an action interface, so a control with no actions
// reads as not pressable.
bool HasAction(QAccessibleInterface *accessible, const QString &action)
{
    QAccessibleActionInterface *actions = accessible ? accessible->actionInterface() : nullptr;
    return actions && actions->actionNames().contains(action);
}

} // namespace

// Checks what a screen reader learns from the main window: control roles and names, press actions,
// tab selection, list items, the status line and the progress bar.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void pressActions_data();
    void pressActions();
    void tabsSayWhichIsShown();
    void videosAreNamedListItems();
    void statusLineAndProgress();
};

void TestAccessibility::controls_data()
{
    QTest::addColumn<QString>("control");
    // 0 for controls on the video list view, which is shown at start; 1 for controls on the output
    // view.
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // Whether the control offers the press action.
    QTest::addColumn<bool>("pressable");
    const QString press = u"press"_s;
    QTest::newRow("Add file picture")
        << u"pnl1_btnAdd"_s << 0 << int(QAccessible::PushButton) << u"Add file"_s << true;
    QTest::newRow("Delete picture")
        << u"pnl1_btnDelete"_s << 0 << int(QAccessible::PushButton) << u"Delete"_s << true;
    QTest::newRow("Delete all picture")
        << u"pnl1_btnDelAll"_s << 0 << int(QAccessible::PushButton) << u"Delete all"_s << true;
    QTest::newRow("Go picture") << u"pnl3_btnGo"_s << 1 << int(QAccessible::PushButton) << u"Go"_s
                                << true;
    QTest::newRow("video list tab")
        << u"tabAddPhotos"_s << 0 << int(QAccessible::PageTab) << u"Video list"_s << true;
    QTest::newRow("output tab") << u"tabOutput"_s << 0 << int(QAccessible::PageTab)
                                << u"Output settings"_s << true;
    QTest::newRow("minimise picture")
        << u"Image1"_s << 0 << int(QAccessible::PushButton) << u"Minimise"_s << true;
    QTest::newRow("close picture")
        << u"Image2"_s << 0 << int(QAccessible::PushButton) << u"Close"_s << true;
    // The window's background picture is a plain graphic with an empty name and no press action,
    // unlike the picture buttons above it.
    QTest::newRow("background is no button")
        << u"mainImgBack"_s << 0 << int(QAccessible::Graphic) << QString() << false;
    // The thumbnail grid is announced as a list named Videos and is not itself pressable.
    QTest::newRow("grid") << u"PhotoThumbPanel1"_s << 0 << int(QAccessible::List) << u"Videos"_s
                          << false;
    QTest::newRow("progress bar") << u"FlatProgressBar1"_s << 0 << int(QAccessible::ProgressBar)
                                  << u"Conversion progress"_s << false;
    // Named by their labels, not by the group box around them.
    QTest::newRow("title field") << u"Edit1"_s << 1 << int(QAccessible::EditableText)
                                 << u"Displaying Title:"_s << false;
    QTest::newRow("output folder field")
        << u"edtOutputPath"_s << 1 << int(QAccessible::EditableText) << u"Output folder"_s << false;
    // A tool button named by its purpose rather than by its caption.
    QTest::newRow("folder picker button") << u"SpeedButton3"_s << 1 << int(QAccessible::PushButton)
                                          << u"Choose output folder"_s << true;
}

// Guards against picture controls that a screen reader announces as unnamed filler without an
// action, and text fields named after their group boxes.
void TestAccessibility::controls()
{
    QFETCH(QString, control);
    QFETCH(int, view);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, pressable);
    // A fresh session per row, so no row inherits the view or the list left by another.
    TUserSession user;
    QVERIFY(user.Ready());
    // Controls on the output view are reached only after switching to that view.
    if (view == 1)
        user.Click("tabOutput");
    QAccessibleInterface *accessible
        = InterfaceOf(user.Child<QWidget>(control.toUtf8().constData()));
    // Checked first, so that a missing control fails here instead of dereferencing null below.
    QVERIFY(accessible && accessible->isValid());
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(HasAction(accessible, QAccessibleActionInterface::pressAction()), pressable);
}

void TestAccessibility::pressActions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("viewAfter");
    QTest::addColumn<int>("itemsAfter");
    // Pressing the output tab switches views and leaves both videos in place.
    QTest::newRow("output tab shows the output view") << u"tabOutput"_s << 1 << 2;
    QTest::newRow("Delete removes the selected video") << u"pnl1_btnDelete"_s << 0 << 1;
    QTest::newRow("Delete all empties the list") << u"pnl1_btnDelAll"_s << 0 << 0;
}

// Guards against a press action that is listed but does nothing, or does something else.
void TestAccessibility::pressActions()
{
    QFETCH(QString, control);
    QFETCH(int, viewAfter);
    QFETCH(int, itemsAfter);
    TUserSession user;
    QVERIFY(user.Ready());
    TPhotoThumbPanel *grid = user.Grid();
    // Items are put straight into the grid, so no thumbnail work is started.
    for (const QString &name : {u"/videos/a.avi"_s, u"/videos/b.avi"_s})
        grid->ThumbItems().Add()->setFileName(name);
    // Refreshes the window so that it reflects the two new items before any action is triggered.
    user.Form()->UpdateView();
    QAccessibleInterface *accessible
        = InterfaceOf(user.Child<QWidget>(control.toUtf8().constData()));
    QVERIFY(accessible);
    // Triggers the action the way assistive technology does, without a mouse click.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const QString viewText
        = viewAfter == 0 ? u"Add or delete video files. "_s : u"Output settings view. "_s;
    // QTRY_ polls the event loop, since the action's effect may arrive only after queued events
    // are handled.
    QTRY_COMPARE(grid->ThumbItems().Count(), itemsAfter);
    QTRY_COMPARE(user.Status(), viewText);
    // The output tab's down state must match the view that the status line reports.
    QCOMPARE(user.Child<TTwoStatesPicButton>("tabOutput")->DownState(), viewAfter == 1);
}

// Guards against tabs that do not say which view is shown.
void TestAccessibility::tabsSayWhichIsShown()
{
    TUserSession user;
    QVERIFY(user.Ready());
    QAccessibleInterface *list = InterfaceOf(user.Child<QWidget>("tabAddPhotos"));
    QAccessibleInterface *output = InterfaceOf(user.Child<QWidget>("tabOutput"));
    // Selected marks the tab whose view is shown; it must move to the other tab on the click
    // below.
    QVERIFY(list->state().selected);
    QVERIFY(!output->state().selected);
    user.Click("tabOutput");
    QVERIFY(!list->state().selected);
    QVERIFY(output->state().selected);
}

// Guards against a list whose items have no names, or keep the names of removed videos.
void TestAccessibility::videosAreNamedListItems()
{
    TUserSession user;
    QVERIFY(user.Ready());
    TPhotoThumbPanel *grid = user.Grid();
    // Quotes, a leading dash, markup-like text, an entity-like sequence and non-Latin letters, all
    // of which must reach the reader verbatim.
    const QStringList files {u"/videos/holiday \"2024\".avi"_s,
                             u"/videos/-rf <b>bold&amp; co.mkv"_s, u"/videos/видео.mp4"_s};
    for (const QString &file : files)
        grid->ThumbItems().Add()->setFileName(file);
    user.Form()->UpdateView();
    // Selection is on the middle item, which the loop below checks against each item's selected
    // state.
    grid->setSelectedIndex(1);

    QAccessibleInterface *list = InterfaceOf(grid);
    QCOMPARE(list->childCount(), 3);
    // Each item is named by its file name without the folder.
    const QStringList names {u"holiday \"2024\".avi"_s, u"-rf <b>bold&amp; co.mkv"_s,
                             u"видео.mp4"_s};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *item = list->child(i);
        QVERIFY(item && item->isValid());
        QCOMPARE(int(item->role()), int(QAccessible::ListItem));
        QCOMPARE(item->text(QAccessible::Name), names.at(i));
        // Parent and index must agree both ways, or a reader cannot walk the list.
        QCOMPARE(item->parent(), list);
        QCOMPARE(list->indexOfChild(item), i);
        QCOMPARE(item->state().selected, i == 1);
        // Each item needs a valid rectangle on screen to be located.
        QVERIFY(item->rect().isValid());
    }
    // Selecting an item through assistive technology frames it.
    QAccessibleInterface *third = list->child(2);
    // Toggling an item through its action interface selects it in the grid.
    third->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(grid->SelectedIndex(), 2);

    // After the first item is deleted and the grid redrawn, the list interface must report two
    // children.
    grid->ThumbItems().Delete(0);
    grid->DrawThumbs();
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0)->text(QAccessible::Name), names.at(1));
    // The interface for the former third item, held across the deletion, is no longer valid and
    // answers with an empty name.
    QVERIFY(!third->isValid());
    QCOMPARE(third->text(QAccessible::Name), QString());
}

// Guards against a status line and a progress bar whose text and value a screen reader cannot
// read.
void TestAccessibility::statusLineAndProgress()
{
    TUserSession user;
    QVERIFY(user.Ready());
    QAccessibleInterface *status = InterfaceOf(user.Child<QWidget>("sb_status"));
    // The status line's accessible name is its current text, and it follows the view.
    QCOMPARE(status->text(QAccessible::Name), u"Add or delete video files. "_s);
    user.Click("tabOutput");
    QCOMPARE(status->text(QAccessible::Name), u"Output settings view. "_s);

    auto *bar = user.Child<TFlatProgressBar>("FlatProgressBar1");
    // 40 lies within the 0 to 100 range that the value interface is expected to report.
    bar->setPosition(40);
    QAccessibleInterface *progress = InterfaceOf(bar);
    QAccessibleValueInterface *value = progress->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 40);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 100);
    // The Value text gives the position as a percentage.
    QCOMPARE(progress->text(QAccessible::Value), u"40%"_s);
}

QUENBRY_TEST_MAIN(TestAccessibility)

#include "tst_accessibility.moc"
