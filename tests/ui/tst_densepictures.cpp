// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>

#include <QMetaProperty>
#include <QPixmap>
#include <QTest>

#include "common/dialogs.h"
#include "common/testsupport.h"
#include "common/userdriver.h"
#include "ui/taboutform.h"
#include "ui/tapplication.h"
#include "ui/tmainform.h"

using namespace Qt::StringLiterals;

namespace {

// Every picture a control of the window holds that is not drawn for twice the density, or that
// would take another room in the layout than its plain drawing: "control.property: why".
QStringList PlainPictures(QWidget *window)
{
    QStringList faults;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        const QMetaObject *meta = widget->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.metaType().id() != QMetaType::QPixmap)
                continue;
            const QPixmap picture = property.read(widget).value<QPixmap>();
            if (picture.isNull())
                continue;
            const QString name = widget->objectName() + u'.' + QString::fromLatin1(property.name());
            if (picture.devicePixelRatio() != 2.0)
                faults << u"%1: ratio %2"_s.arg(name).arg(picture.devicePixelRatio());
            else if (picture.size() != picture.deviceIndependentSize().toSize() * 2)
                faults
                    << u"%1: %2x%3 pixels"_s.arg(name).arg(picture.width()).arg(picture.height());
        }
    }
    return faults;
}

} // namespace

class TestDensePictures : public QObject
{
    Q_OBJECT

private slots:
    void windowPictures();
    void aboutPictures();
    void standInPicture();
};

// Guards against a picture of the window shown blurred at 200 % for want of its dense drawing, and
// against a dense drawing that takes twice the room in the layout.
void TestDensePictures::windowPictures()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    TUserSession user;
    QVERIFY(user.Ready());
    const QStringList faults = PlainPictures(user.Form());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QCOMPARE(user.Form()->size(), QSize(630, 530));
    QCOMPARE(user.Child<QWidget>("pnl1_btnAdd")->size(), QSize(170, 28));
}

// Guards against the About picture left at the plain density.
void TestDensePictures::aboutPictures()
{
    TAboutForm about;
    const QStringList faults = PlainPictures(&about);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Guards against the grid's stand-in for a video without a frame shown as its plain drawing blown
// up, blocky beside the sharp thumbnails.
void TestDensePictures::standInPicture()
{
    TUserSession user;
    QVERIFY(user.Ready());
    const QString notes = user.Temp(u"notes.avi"_s);
    QVERIFY(WriteFile(notes, "this is text, not a video\n"));
    TModalWatcher boxes(QMessageBox::Ok);
    user.Add(notes);
    QCOMPARE(boxes.Count(), 1);
    // The first cell, 110 x 90 at (5, 5), in the screen's pixels.
    const QImage shown = user.Grid()->grab().toImage();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    const QImage cell = shown.copy(10, 10, 220, 180).convertToFormat(QImage::Format_RGB32);
    const QImage dense = QImage(u":/images/nopicture@2x.png"_s);
    QCOMPARE(dense.size(), QSize(220, 180));
    QCOMPARE(cell, dense.convertToFormat(QImage::Format_RGB32));
}

int main(int argc, char *argv[])
{
    // As a screen at 200 % gives it; set before the application reads it.
    qputenv("QT_SCALE_FACTOR", "2");
    TApplication app(argc, argv);
    TestDensePictures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_densepictures.moc"
